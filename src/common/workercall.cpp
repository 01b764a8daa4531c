#include "common/workercall.h"

#include <QCoreApplication>
#include <system_error>

WorkerCall::WorkerCall(QObject* context) : QObject(context)
{
    // Documents handed over together open in the order they came.
    for (WorkerCall* call : context->findChildren<WorkerCall*>(Qt::FindDirectChildrenOnly))
        if (call != this && !call->delivered_)
            before_ = call;
    if (before_)
        before_->after_ = this;
}

WorkerCall::~WorkerCall()
{
    if (worker_.joinable())
        worker_.join();
}

void WorkerCall::start(Work work)
{
    const auto body = [this, work = std::move(work)] {
        const std::function<void()> done = work();
        QMetaObject::invokeMethod(
            this, [this, done] { handOver(done); }, Qt::QueuedConnection);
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
    done_ = done;
    if (!before_ || before_->delivered_)
        deliver();
}

// A message shown by `done_` runs the event loop, where the next call may
// already have been handed over.
void WorkerCall::deliver()
{
    delivered_ = true;
    deleteLater();
    done_();
    if (after_ && after_->done_ && !after_->delivered_)
        after_->deliver();
}

void WorkerCall::finish()
{
    if (worker_.joinable())
        worker_.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
