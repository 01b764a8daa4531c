#include "platform/os/guistallhook.h"

#include "platform/audio/audioengine.h"

#include <QSocketNotifier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

sigset_t stallSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR2);
    return set;
}

bool blockStallSignal()
{
    const sigset_t set = stallSignal();
    return GuiStallHook::enabledByEnvironment() && pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

// Blocked before main, while the process has a single thread, so that every
// thread made later (Qt's, the sound server's, the decoder's) blocks it too
// and none of them is ended by it: it waits for the signalfd.
const bool stallSignalBlocked = blockStallSignal();

void report(const char* when)
{
    const AudioEngine& engine = AudioEngine::instance();
    std::fprintf(stderr, "velmora: test hook: GUI stall %s: server underflows %llu, starved periods %llu\n", when,
                 static_cast<unsigned long long>(engine.serverUnderflows()),
                 static_cast<unsigned long long>(engine.underruns()));
}

} // namespace

GuiStallHook::GuiStallHook(QObject* parent) : QObject(parent)
{
    if (!stallSignalBlocked)
        return;
    const sigset_t set = stallSignal();
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &GuiStallHook::drain);
}

GuiStallHook::~GuiStallHook()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool GuiStallHook::enabledByEnvironment()
{
    return qEnvironmentVariable("VELMORA_TEST_HOOKS") == QStringLiteral("1");
}

void GuiStallHook::Stall()
{
    report("before");
    std::this_thread::sleep_for(std::chrono::milliseconds(StallMs));
    report("after");
}

void GuiStallHook::drain()
{
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == ssize_t(sizeof info))
        Stall();
}
