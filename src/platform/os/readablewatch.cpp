/*
 * Watches many descriptors through one epoll instance, whose own descriptor is the one the Qt
 * notifier watches. TakeEvents emits readable for each that is ready, and epoll then keeps that
 * one silent until rearm.
 */
#include "platform/os/readablewatch.h"

#include <QSocketNotifier>
#include <array>
#include <sys/epoll.h>
#include <unistd.h>

namespace {
constexpr uint32_t watchedEvents = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
// Bounds one batch, not the watch: with 100 ready, 64 are told now and the other 36 make the
// notifier fire again.
constexpr int eventsPerTake = 64;

bool control(int watchDescriptor, int operation, qintptr descriptor)
{
    epoll_event event {};
    event.events = watchedEvents;
    event.data.fd = int(descriptor);
    return ::epoll_ctl(watchDescriptor, operation, int(descriptor), &event) == 0;
}
} // namespace

ReadableWatch::ReadableWatch(QObject* parent) : QObject(parent)
{
    watchDescriptor_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (watchDescriptor_ < 0)
        return;
    notifier_ = new QSocketNotifier(watchDescriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ReadableWatch::TakeEvents);
}

ReadableWatch::~ReadableWatch()
{
    // The notifier goes first, as it still watches the descriptor closed next.
    delete notifier_;
    if (watchDescriptor_ >= 0)
        ::close(watchDescriptor_);
}

bool ReadableWatch::watch(qintptr descriptor)
{
    return watchDescriptor_ >= 0 && control(watchDescriptor_, EPOLL_CTL_ADD, descriptor);
}

void ReadableWatch::rearm(qintptr descriptor)
{
    // EPOLL_CTL_MOD arms the one-shot mask anew and checks readiness at once, so bytes still
    // waiting are told again.
    if (watchDescriptor_ >= 0)
        control(watchDescriptor_, EPOLL_CTL_MOD, descriptor);
}

void ReadableWatch::unwatch(qintptr descriptor)
{
    if (watchDescriptor_ >= 0)
        ::epoll_ctl(watchDescriptor_, EPOLL_CTL_DEL, int(descriptor), nullptr);
}

void ReadableWatch::TakeEvents()
{
    std::array<epoll_event, eventsPerTake> events {};
    const int count = ::epoll_wait(watchDescriptor_, events.data(), eventsPerTake, 0);
    for (int i = 0; i < count; ++i)
        emit readable(events[size_t(i)].data.fd);
}
