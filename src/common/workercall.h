#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <thread>

// Work that must not hold the event loop, run on a short-lived thread of its
// own. Its result is handed over on the thread of `context`, after those of
// the calls made on `context` before it, and dropped with `context` if that
// goes first.
class WorkerCall : public QObject {
    Q_OBJECT

public:
    template <typename Result>
    static void run(QObject* context, std::function<Result()> work, std::function<void(const Result&)> done)
    {
        auto* call = new WorkerCall(context);
        call->start([work = std::move(work), done = std::move(done)]() -> std::function<void()> {
            auto result = std::make_shared<const Result>(work());
            return [done, result] { done(*result); };
        });
    }

    ~WorkerCall() override;

    // Waits for the work and hands its result over now, for callers that
    // cannot go on without it.
    void finish();

private:
    using Work = std::function<std::function<void()>()>;

    explicit WorkerCall(QObject* context);
    void start(Work work);
    void handOver(const std::function<void()>& done);
    void deliver();

    std::thread worker_;
    QPointer<WorkerCall> before_; // the call made before this one on the same context
    QPointer<WorkerCall> after_;
    std::function<void()> done_; // set once the work is done
    bool delivered_ = false;
};
