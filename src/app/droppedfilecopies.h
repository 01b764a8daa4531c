#pragma once

#include "prefs/progresswindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>

// Makes the managed copies of dropped files on a worker thread, one after
// another, so that a long copy never holds the event loop. What each drop is
// to take (its copy, or the file itself) is handed to it back on this
// object's thread, in the order the drops came, and only while the one that
// asked is still there; a copy that is not taken is removed. Copies that run
// longer than a moment show their progress.
class DroppedFileCopies : public QObject {
    Q_OBJECT
public:
    // Given the file to take; true when it was taken.
    using Taker = std::function<bool(const QString& file)>;
    using Failure = std::function<void()>;

    // What a copy under way is told, and tells.
    struct Control {
        std::atomic<bool> stop{false};
        std::atomic<qint64> copied{0}; // bytes, over every copy made
    };

    static constexpr int slowCopyMs = 500;
    static constexpr int progressPeriodMs = 100;

    explicit DroppedFileCopies(QObject* parent = nullptr);
    // Stops the copy under way and removes every copy not handed on.
    ~DroppedFileCopies() override;

    // Hands `file` itself to `take` after the drops before it.
    void handOn(const QString& file, QObject* asker, Taker take);
    // Copies `source` to the new file `destination` and hands that to `take`;
    // when the copy fails, `failed` is called and `take` is handed `source`.
    void copy(const QString& source, const QString& destination, QObject* asker, Taker take, Failure failed);
    // Waits for every copy asked for and hands each on.
    void finish();
    bool busy() const { return !requests_.empty(); }

    // The progress timer's action: the window showing how far the copies
    // under way have come, opened at the first tick.
    void ProgressTimer_Action();
    const ProgressWindow* progressWindow() const { return progress_; }
    const QTimer& progressTimer() const { return progressTimer_; }

    // Copies the regular file `source` to the new file `destination`, never
    // replacing one; false, with nothing left at `destination`, when it
    // could not or was stopped.
    static bool copyFile(const QString& source, const QString& destination, Control* control = nullptr);

private:
    struct Request {
        quint64 id = 0;
        QString source;
        QString destination; // empty: nothing to copy
        QPointer<QObject> asker;
        Taker take;
        Failure failed;
        bool done = false;
        bool copied = false;
    };

    void add(Request request);
    void copyDone(quint64 id, bool copied);
    void handOnReady();
    void handOnFront();
    void endProgress();

    QThreadPool workers_;
    Control control_;
    std::deque<Request> requests_;
    quint64 nextId_ = 1;
    bool closing_ = false;
    bool handingOn_ = false;
    QTimer progressTimer_;
    QPointer<ProgressWindow> progress_;
    qint64 bytesToCopy_ = 0; // of the copies asked for since the queue was last empty
    qint64 copiedBefore_ = 0; // `control_.copied` when the queue was last empty
};
