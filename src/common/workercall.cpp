#include "common/workercall.h"

#include <QCoreApplication>
#include <system_error>

WorkerCall::WorkerCall(QObject* context) : QObject(context) {}

WorkerCall::~WorkerCall()
{
    if (worker_.joinable())
        worker_.join();
}

void WorkerCall::start(Work work)
{
    const auto body = [this, work = std::move(work)] {
        const std::function<void()> done = work();
        QMetaObject::invokeMethod(this, [this, done] { handOver(done); }, Qt::QueuedConnection);
    };
    // Without a thread to spare the work is done here: late, but not lost.
    try {
        worker_ = std::thread(body);
    } catch (const std::system_error&) {
        body();
    }
}

void WorkerCall::handOver(const std::function<void()>& done)
{
    if (worker_.joinable())
        worker_.join();
    deleteLater();
    done();
}

void WorkerCall::finish()
{
    if (worker_.joinable())
        worker_.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
