#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/atomicfile.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/messageboxes.h"
#include "player/playbackclock.h"
#include "rackfile/rackloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int loaderPriority = 500;

QString stamp()
{
    return app().playbackClock().currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

void tellSaveFailed(const QString& path, const QString& reason)
{
    app().messages().Show(QStringLiteral("The rack file \"") + QDir::toNativeSeparators(path)
                          + QStringLiteral("\" could not be saved: ") + reason);
}

// Writes a whole rack body into `path` in place of any file of that name;
// the old file stays when anything fails. The reason on failure, else empty.
QString writeBody(RackWindow& rack, const QString& path)
{
    return AtomicFile::saveBinary(path, [&rack](BigEndianWriter& writer) { rack.WriteRackData(writer); });
}

} // namespace

void RackWindow::ReadRack()
{
    CreateGrid();
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        for (qint64 i = 0; i < numCarts; ++i)
            carts_[i]->LogFilePlay = true;
        WriteRack(false);
    }
    if (QFileInfo::exists(file)) {
        QFile stored(file);
        // Only a plain file: opening a FIFO would wait for a writer for good.
        int openError = 0;
        bool whole = PlainFiles::openForReading(stored, &openError);
        if (whole) {
            BigEndianReader reader(&stored);
            ReadRackData(reader);
            // Another format number or bytes after the end: what was read is
            // not all the file holds, and a save would drop the rest.
            whole = !reader.failed() && !cartCountOutOfRange_ && rackFileFormat == storedFormat && reader.atEnd();
        }
        if (!whole && (headUnreadable_ || !stored.isOpen()))
            OpenAsBlankRack();
        if (!whole) {
            unreadableFile_ = true;
            // Out of descriptors the file may be whole: the message must not
            // call it damaged.
            const QString why = PlainFiles::ranOutOfFiles(openError)
                                    ? QStringLiteral(" could not be read: too many files are open.")
                                    : QStringLiteral(" could not be read completely.");
            app().messages().Show(QStringLiteral("Rack ") + QString::number(windowNum() + 1) + why
                                  + QStringLiteral(" Its file will be kept in the Backups folder before the rack "
                                                   "is saved."));
        }
    }
    app().OutputNamesChanged();
    if (!rackLoader)
        rackLoader = new RackLoader(this);
    rackLoader->priority = loaderPriority;
    rackLoader->wind = this;
    rackLoader->Run();
}

// Without its head nothing of the file can be placed: the rack starts over as
// a new one, so that it takes drops and is saved whole again.
void RackWindow::OpenAsBlankRack()
{
    MakeBlankRack();
    rackName = QStringLiteral("Untitled ") + QString::number(windowNum() + 1);
    rackNameBytes_.clear();
    setWindowTitle(rackName);
}

bool RackWindow::WriteRack(bool backup)
{
    if (file.isEmpty())
        return true;
    if (unreadableFile_ && !KeepUnreadableFile())
        return false;
    const QString failure = writeBody(*this, file);
    if (!failure.isEmpty()) {
        tellSaveFailed(file, failure);
        return false;
    }
    if (backup)
        WriteBackup();
    return true;
}

// The damaged original may still be recovered by hand: it is never
// overwritten before a copy of it is safe.
bool RackWindow::KeepUnreadableFile()
{
    if (!QFileInfo::exists(file)) {
        unreadableFile_ = false;
        return true;
    }
    const QString folder = app().ourBackupRacksFolder();
    QString failure = folder.isEmpty() || !QDir().mkpath(folder) ? QStringLiteral("there is no Backups folder") : QString();
    // A quit without questions may still keep it in the folders of failed saves.
    if (failure.isEmpty() || app().quittingUnattended())
        AtomicFile::keepUnreadable(file, folder, app().playbackClock().currentDateTime(), failure);
    if (!failure.isEmpty()) {
        tellSaveFailed(file, QStringLiteral("its unreadable original could not be kept in the Backups folder (")
                                 + failure + QStringLiteral(")"));
        return false;
    }
    unreadableFile_ = false;
    return true;
}

void RackWindow::WriteBackup()
{
    const QString when = stamp();
    const QString folder = app().ourBackupRacksFolder();
    if (!app().preferences().prefsBackupRacks || folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString path = QDir(folder).filePath(QFileInfo(file).fileName() + QStringLiteral("-backup-") + when);
    const QString failure = writeBody(*this, path);
    if (!failure.isEmpty())
        tellSaveFailed(path, failure);
}

bool RackWindow::FileSaveRack()
{
    WriteRack(false);
    return true;
}
