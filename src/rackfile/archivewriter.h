#pragma once

#include "player/periodictask.h"

#include <QList>
#include <QPointer>
#include <QSaveFile>
#include <QtGlobal>

#include <future>
#include <memory>

class ProgressWindow;
class RackWindow;

// The rack's archiver: appends the sound file of one cart after another to
// an archive whose head is already written, while a progress window counts
// the carts. Reading, compressing and writing a file run on a worker thread;
// the 10 ms ticks start each file and take its outcome, so that the event
// loop is never held by a long file. The archive takes its file's place only
// once every cart is in it, also on a worker, as that waits for the disk; an
// archiver destroyed before that (the program quitting) leaves the old file
// as it was.
class ArchiveWriter : public PeriodicTask {
    Q_OBJECT

public:
    explicit ArchiveWriter(QObject* parent = nullptr);
    ~ArchiveWriter() override;

    QPointer<RackWindow> rack;
    // Open, positioned after the zero block; shared with the worker writing to it.
    std::shared_ptr<QSaveFile> output;
    qint64 nextCart = 0; // the next cart to archive
    QPointer<ProgressWindow> progress;

    static constexpr int lastCartIndex = 74;

    void Action() override;
    // The program quits: it cannot wait for the carts still to come, so the
    // archive is not made, and the user is told (at the next start when no
    // one watches the quit). A commit under way is waited for a moment.
    void Abandon();

    // What the user is told when the archive at `path` could not be written.
    static QString FailureText(const QString& path, const QString& reason);

    // Made, or running; false once finished.
    bool running() const { return output != nullptr; }

private:
    // What the worker made of one cart's file.
    struct Outcome {
        bool readable = true;
        bool written = true;
    };

    void StartCart(const QString& file);
    void TakeOutcome(const Outcome& outcome);
    void StartCommit();
    // `written`: every cart is in the archive, and it has taken its file's place.
    void Finish(bool written);

    std::future<Outcome> pending_; // the cart `nextCart` on the worker
    std::future<bool> committed_; // the archive taking its file's place, on a worker
    QList<qint64> unreadable_; // carts whose sound file could not be read
};
