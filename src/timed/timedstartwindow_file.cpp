#include "timed/timedstartwindow.h"

#include "app/app.h"
#include "common/atomicfile.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/pstring.h"
#include "common/workercall.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/settledgeometry.h"
#include "platform/ui/windowplacement.h"
#include "rack/editingconfirmation.h"
#include "timed/cartreferencetitle.h"
#include "timed/timedplaylistfile.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace {

const QString timedListFilter = QStringLiteral("Timed playlists (*)");
// The stored bounds a window takes: below the menu bar's strip, on the main
// display, and within a height the window system can show.
constexpr qint32 lowestStoredTop = 41;
constexpr qint32 highestStoredHeight = 12000;

int mainDisplayWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace

bool TimedStartWindow::SaveTimedList()
{
    if (myFile.isEmpty())
        return true;
    TimedPlaylistFile::Contents contents;
    for (const TimedEntry& entry : entries)
        contents.entries << TimedPlaylistFile::Entry{entry.title, entry.startTime, entry.file};
    const QRect bounds = geometry();
    contents.trailer = TimedPlaylistFile::Trailer{bounds.top(),
                                                  bounds.left(),
                                                  bounds.width(),
                                                  bounds.height(),
                                                  PString::encode(soundOutputDevice),
                                                  qint16(leftCh),
                                                  qint16(rightCh)};
    // Written beside the old file and put in its place only when complete:
    // a full disk or a read-only folder leaves the old list as it was.
    const QString failure = AtomicFile::saveBinary(myFile, [&contents](BigEndianWriter& stream) {
        TimedPlaylistFile::write(stream, contents,
                                 [](const QString& file, BigEndianWriter& out) { app().WriteAlias(file, out); });
    });
    if (!failure.isEmpty()) {
        app().messages().Show(
            QStringLiteral("The timed playlist \"%1\" could not be saved: %2").arg(QFileInfo(myFile).fileName(), failure));
        return false;
    }
    dirty = false;
    readFailed = false;
    UpdatePlayListWindow();
    return true;
}

void TimedStartWindow::ReadInBackground(const QString& file,
                                        const std::function<void(const TimedPlaylistFile::FileRead&)>& then)
{
    const QString sandboxFolder = app().ourSandboxFilesFolder();
    WorkerCall::run<TimedPlaylistFile::FileRead>(
        &app(), [file, sandboxFolder] { return TimedPlaylistFile::readFile(file, sandboxFolder); }, then);
}

bool TimedStartWindow::TakeRead(const TimedPlaylistFile::FileRead& read)
{
    if (myFile.isEmpty())
        return true;
    if (read.outcome == TimedPlaylistFile::FileRead::Outcome::missing) {
        CheckIfRackNeedsToBeOpened();
        return true;
    }
    const QString name = QFileInfo(myFile).fileName();
    const bool readable = read.outcome == TimedPlaylistFile::FileRead::Outcome::read;
    if (readable)
        ApplyContents(read.contents);
    setWindowTitle(name + QStringLiteral(" Timed Playlist"));
    dirty = false;
    if (!readable) {
        readFailed = true;
        app().messages().Show(QStringLiteral("The timed playlist \"%1\" cannot be read.").arg(name));
        return false;
    }
    CheckIfRackNeedsToBeOpened();
    return true;
}

void TimedStartWindow::ApplyContents(const TimedPlaylistFile::Contents& contents)
{
    // The rows are built once for the whole list, not once per entry read,
    // and show each duration once the loader has opened its entry's player.
    std::size_t inOrder = 0;
    for (const TimedPlaylistFile::Entry& entry : contents.entries) {
        // A cart entry plays its rack slot, not the file stored with it, so
        // it stays even when that file is gone.
        bool added = false;
        if (entry.file.isEmpty() && CartReferenceTitle::isCartReference(entry.title))
            added = AppendEntry(QString(), entry.title, entry.startTime, PlayerOpen::never);
        else if (!entry.file.isEmpty())
            added = AppendEntry(entry.file, entry.title, entry.startTime, PlayerOpen::later);
        // Sorted as each entry comes, so that the list comes in the order it always did.
        if (added)
            inOrder = SortEntries(inOrder);
    }
    BuildRows();
    if (const auto& trailer = contents.trailer) {
        ApplyBounds(trailer->top, trailer->left, trailer->width, trailer->height);
        soundOutputDevice = PString::decode(trailer->soundOutputDevice);
        app().OutputNamesChanged();
        SetChannelField(EditLeftChannel, trailer->leftCh);
        SetChannelField(EditRightChannel, trailer->rightCh);
        leftCh = trailer->leftCh;
        rightCh = trailer->rightCh;
    }
    readFailed = contents.damaged;
    if (contents.damaged)
        app().messages().Show(QStringLiteral("The timed playlist \"%1\" is damaged or incomplete; only the entries "
                                             "before the damage were read.")
                                  .arg(QFileInfo(myFile).fileName()));
}

void TimedStartWindow::ApplyBounds(qint32 top, qint32 left, qint32 width, qint32 height)
{
    QSize bounds = size();
    if (width >= minimumWidth && width <= maximumWidth)
        bounds.setWidth(width);
    if (height >= minimumHeight && height <= highestStoredHeight)
        bounds.setHeight(height);
    std::optional<QPoint> place;
    if (top >= lowestStoredTop && left >= 0 && left < mainDisplayWidth())
        place = QPoint(left, top);
    WindowPlacement::apply(*this, place, bounds);
    settledGeometry->applied();
}

void TimedStartWindow::SetChannelField(QLineEdit* field, qint64 channel)
{
    field->setText(channel > 0 ? QString::number(channel) : QString());
}

bool TimedStartWindow::DoSaveAs()
{
    const QString chosen = app().fileDialogs().SaveFile(timedListFilter,
                                                        QDir(app().ourPlayListsFolder()).filePath(QStringLiteral("Untitled")),
                                                        QStringLiteral("Timed Playlist file name"));
    // A cancelled dialog changes nothing: the list keeps the file it had.
    if (chosen.isEmpty())
        return true;
    myFile = chosen;
    SaveTimedList();
    return false;
}

bool TimedStartWindow::FileSavePlaylist()
{
    DoSaveAs();
    return true;
}

bool TimedStartWindow::Event_CancelClose(bool)
{
    // Stopped players are no longer playing: a cancelled close must not leave
    // the tally raised by a file that will never reach its end.
    StopAllPlayers();
    if (dirty && app().quittingUnattended()) {
        // No one is there to answer: the changes are saved, kept aside when
        // their file refuses them.
        if (myFile.isEmpty())
            myFile = app().FileForUntitledAtQuit(QStringLiteral("timed playlist"));
        SaveTimedList();
        return false;
    }
    if (dirty) {
        // Nothing may start while the question waits; a cancel resumes the schedule.
        ScheduleTimer->stop();
        EditingQuestion question;
        question.message = QStringLiteral("Do you want to save changes to this playlist before closing?");
        question.explanation = QStringLiteral("If you don't save, your changes will be lost. ");
        question.actionCaption = QStringLiteral("Save");
        question.alternateCaption = QStringLiteral("Don't Save");
        question.caution = true;
        bool keepOpen = false;
        switch (app().editingConfirmation().Ask(question)) {
        case EditingConfirmation::Answer::Action:
            keepOpen = myFile.isEmpty() ? DoSaveAs() || dirty : !SaveTimedList();
            break;
        case EditingConfirmation::Answer::Alternate:
            break;
        case EditingConfirmation::Answer::Cancel:
            keepOpen = true;
            break;
        }
        if (keepOpen)
            ScheduleTimer->start();
        return keepOpen;
    }
    // Only the window's place is unsaved: it never holds up a quit.
    if (quietSaveDue(sizeDirty))
        return !SaveTimedList() && !app().quitting();
    return false;
}

void TimedStartWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(app().quitting()))
        event->ignore();
    else
        event->accept();
}
