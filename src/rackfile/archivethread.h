#pragma once

#include "player/myfakethreadclass.h"

#include <QList>
#include <QPointer>
#include <QSaveFile>
#include <QtGlobal>

#include <memory>

class ProgressWindow;
class RackWindow;

// The rack's archiver: appends the sound file of one cart per 10 ms tick to
// an archive whose head is already written, while a progress window counts
// the carts. The archive takes its file's place only once every cart is in
// it; an archiver destroyed before that (the program quitting) leaves the old
// file as it was.
class ArchiveThread : public MyFakeThreadClass {
    Q_OBJECT

public:
    explicit ArchiveThread(QObject* parent = nullptr);
    ~ArchiveThread() override;

    QPointer<RackWindow> wind;
    std::unique_ptr<QSaveFile> b; // open, positioned after the zero block
    qint64 i = 0;                 // the next cart to archive
    QPointer<ProgressWindow> w;

    static constexpr int lastCartIndex = 74;

    void Action() override;

    // What the user is told when the archive at `path` could not be written.
    static QString FailureText(const QString& path, const QString& reason);

    // Made, or running; false once finished.
    bool running() const { return b != nullptr; }

private:
    void Finish(bool written);

    QList<qint64> unreadable_; // carts whose sound file could not be read
};
