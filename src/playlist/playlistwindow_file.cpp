/*
 * Loads a playlist file into the window, writes it back, and decides whether the window may close.
 * Reading goes from init() through takeRead() to applyFileData(); saving gathers the controls and
 * entries in fileData() and hands the bytes to an atomic write. The flag dirty marks changed
 * content, sizeDirty a moved or resized window, and readFailed a file that was not read whole.
 * Sandbox files waiting for deletion are released only once no saved playlist depends on them. The
 * yes/no results differ in sense between the methods, so check each one before using it.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/atomicfile.h"
#include "common/pstring.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/settledgeometry.h"
#include "platform/ui/windowplacement.h"
#include "playlist/playlistswindow.h"
#include "playlist/playlistwindows.h"
#include "rack/editingconfirmation.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <limits>

namespace {

// Narrows to the file's field width by clamping: 40000 becomes 32767, where a plain cast would
// wrap it to -25536.
qint16 clampedInt16(qint64 value)
{
    return qint16(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// With no screen this gives 0, so the test left < 0 in applyGeometry() fails for every stored
// position and no place is taken from the file.
int mainDisplayWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace

void PlayListWindow::init(const QString& file)
{
    init(file, PlaylistFile::readFile(file, app().ourSandboxFilesFolder()));
}

// An empty name leaves the window as it is, an untitled playlist.
void PlayListWindow::init(const QString& file, const PlaylistFileRead& read)
{
    if (file.isEmpty())
        return;
    // Set before takeRead(), which takes the name for its messages from myFile.
    myFile = file;
    takeRead(read);
    setWindowTitle(QFileInfo(file).fileName());
    // The channels and the device list are shown last because they display values that takeRead()
    // has just loaded.
    showChannel(EditLeftChannel, leftCh);
    showChannel(EditRightChannel, rightCh);
    SetSoundOutputDevices();
}

// Channel numbers below 1 show as an empty field, so a stored 0 never appears as "0".
void PlayListWindow::showChannel(QLineEdit* field, qint64 channel)
{
    if (channel >= 1)
        field->setText(QString::number(channel));
    else
        field->setText(QString());
}

// A missing file is accepted silently and leaves readFailed alone, so it is treated as an empty
// playlist. A file that cannot be opened, or is only partly readable, sets readFailed and tells
// the user.
void PlayListWindow::takeRead(const PlaylistFileRead& read)
{
    const QString name = QFileInfo(myFile).fileName();
    switch (read.outcome) {
    case PlaylistFileRead::Outcome::missing:
        return;
    case PlaylistFileRead::Outcome::unopenable:
        readFailed = true;
        app().messages().Show(QStringLiteral("The playlist file \"%1\" cannot be opened.").arg(name));
        return;
    case PlaylistFileRead::Outcome::read:
        break;
    }
    // Whatever was read is applied even when it is incomplete; the flag and the message follow.
    applyFileData(read.data);
    if (!read.data.complete) {
        readFailed = true;
        app().messages().Show(
            QStringLiteral("The playlist file \"%1\" is damaged or incomplete; only what could be read is shown.").arg(name));
    }
}

void PlayListWindow::applyFileData(const PlaylistFileData& data)
{
    formatVersion = data.version;
    if (formatVersion >= PlaylistFileData::currentVersion) {
        crossFadeTime = data.crossFade;
        EditCrossFade->setText(QString::number(data.crossFade));
    } else {
        EditCrossFade->setText(QStringLiteral("0"));
    }
    // The rows are built once for the whole list: once per entry read, a
    // long list froze the program for minutes.
    for (const PlaylistFileEntry& stored : data.entries) {
        PlaylistEntry entry = makeEntry(stored.file, stored.title, stored.cutIn, stored.cutOut);
        // The record read from the file stays with its entry, so that fileData() can write it
        // back.
        entry.fileRecord = stored.fileRecord;
        addEntryWithoutRows(std::move(entry));
    }
    // Runs once, after the last entry has been added.
    CalcStats();
    // The file holds how far the volume lies below full: 0 means full level, and a complement
    // equal to fullLevel means silence. fileData() does the reverse subtraction.
    VolumeSlider->setValue(fullLevel - data.volumeComplement);
    if (data.hasGeometry)
        applyGeometry(data);
    OnceButton->setChecked(data.playOneCut);
    LoopPlaylistButton->setChecked(data.loopPlaylist);
    soundOutputDevice = PString::decode(data.device);
    app().OutputNamesChanged();
    leftCh = data.leftCh;
    rightCh = data.rightCh;
}

// Width and height are checked separately, and one out of range keeps the window's present size.
// The position is taken whole or not at all: top 30 with left 200 is refused because top must
// exceed 40, and the window then gets no place from the file.
void PlayListWindow::applyGeometry(const PlaylistFileData& data)
{
    // While this is set, moveEvent() and resizeEvent() ignore the changes made here, so opening a
    // playlist does not mark its geometry as changed.
    settingGeometry_ = true;
    QSize bounds(Width(), Height());
    if (data.width >= designedWidth && data.width < 700)
        bounds.setWidth(data.width);
    if (data.height >= minimumHeight && data.height <= 12000)
        bounds.setHeight(data.height);
    std::optional<QPoint> place;
    if (data.top > 40 && data.left >= 0 && data.left < mainDisplayWidth())
        place = QPoint(data.left, data.top);
    // The stored height leaves out the menu bar, as Height() does, so it is added back for the
    // real window size.
    WindowPlacement::apply(*this, place, bounds + QSize(0, menuHeight()));
    settledGeometry->applied();
    settingGeometry_ = false;
}

PlaylistFileData PlayListWindow::fileData() const
{
    PlaylistFileData data;
    data.crossFade = clampedInt16(crossFadeTime);
    for (const PlaylistEntry& entry : entries) {
        PlaylistFileEntry stored;
        // A delay has no field for its length in the stored entry, so it travels in the title:
        // "Delay" with duration 5 is stored as "Delay 5".
        stored.title = entry.isDelay() ? entry.title + ' ' + QByteArray::number(entry.duration) : entry.title;
        stored.file = entry.file;
        stored.fileRecord = entry.fileRecord;
        stored.cutIn = entry.startPlayTime;
        stored.cutOut = entry.endPlayTime;
        data.entries.append(stored);
    }
    data.volumeComplement = clampedInt16(fullLevel - VolumeSlider->value());
    data.top = Top();
    data.left = Left();
    data.width = Width();
    data.height = Height();
    data.playOneCut = OnceButton->isChecked();
    data.loopPlaylist = LoopPlaylistButton->isChecked();
    data.device = PString::encode(soundOutputDevice);
    data.leftCh = clampedInt16(leftCh);
    data.rightCh = clampedInt16(rightCh);
    return data;
}

// Returns true when the playlist is saved, and also when it has no file, in which case nothing is
// written. On failure the user is told, and dirty, readFailed and the pending deletions stay as
// they were, so a later save can try again.
bool PlayListWindow::SavePlayList()
{
    if (myFile.isEmpty())
        return true;
    const QString name = QFileInfo(myFile).fileName();
    if (numFiles() > PlaylistFile::maxEntries) {
        app().messages().Show(QStringLiteral("The playlist \"%1\" cannot be saved: a playlist file holds at most "
                                             "%2 entries.")
                                  .arg(name)
                                  .arg(PlaylistFile::maxEntries));
        return false;
    }
    const QByteArray bytes = PlaylistFile::write(fileData());
    // An empty string means success. A short write makes the callback return false, so it counts
    // as a failure.
    const QString failure = AtomicFile::save(myFile,
                                             [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
    if (!failure.isEmpty()) {
        app().messages().Show(QStringLiteral("The playlist \"%1\" could not be saved: %2").arg(name, failure));
        return false;
    }
    dirty = false;
    readFailed = false;
    // Must follow the successful save: until then the playlist on disk may still name these
    // sandbox files.
    flushPendingDeletions();
    UpdatePlayListWindow();
    return true;
}

void PlayListWindow::flushPendingDeletions()
{
    while (!pendingSandboxDeletions.isEmpty()) {
        const QString file = pendingSandboxDeletions.constFirst();
        app().PossiblyDeleteSandboxFile(file);
        pendingSandboxDeletions.removeFirst();
    }
}

// Returns true when nothing was saved, through cancelling or failure, and false after a save. This
// is the opposite of SavePlayList().
bool PlayListWindow::SaveAsPlaylistFile()
{
    const QString chosen = app().fileDialogs().SaveFile(QStringLiteral("Playlist (*)"),
                                                        QDir(app().ourPlayListsFolder()).filePath(QStringLiteral("Untitled")),
                                                        QStringLiteral("Playlist file name"));
    // A cancelled dialog leaves the playlist on its file.
    if (chosen.isEmpty())
        return true;
    const QString previous = myFile;
    // SavePlayList() writes to myFile, so the new name goes in first and the old one is put back
    // if the save fails.
    myFile = chosen;
    if (!SavePlayList()) {
        myFile = previous;
        return true;
    }
    setWindowTitle(QFileInfo(chosen).fileName());
    return false;
}

bool PlayListWindow::_FileSavePlaylist_Action()
{
    // Asks for a file name each time, even when the playlist already has a file.
    SaveAsPlaylistFile();
    return true;
}

// True when the window may close.
bool PlayListWindow::askToSaveBeforeClosing()
{
    EditingQuestion question;
    question.message = QStringLiteral("Do you want to save changes to this playlist before closing?");
    question.explanation = QStringLiteral("If you don't save, your changes will be lost. ");
    question.actionCaption = QStringLiteral("Save");
    question.alternateCaption = QStringLiteral("Don't Save");
    question.caution = true;
    switch (app().editingConfirmation().Ask(question)) {
    case EditingConfirmation::Answer::Action:
        // An untitled playlist must go through the dialog, since SavePlayList() would report
        // success without writing. The negation turns "not saved" into "may not close".
        return myFile.isEmpty() ? !SaveAsPlaylistFile() : SavePlayList();
    case EditingConfirmation::Answer::Alternate:
        // The file on disk still lists the removed entries, so their sandbox files must stay. An
        // untitled playlist keeps its list, which Event_CancelClose() then flushes.
        if (!myFile.isEmpty())
            pendingSandboxDeletions.clear();
        return true;
    case EditingConfirmation::Answer::Cancel:
        return false;
    }
    return false;
}

// Returns true to keep the window open, the reverse of askToSaveBeforeClosing(). If closing is
// refused the timers start again, but playback stays stopped.
bool PlayListWindow::Event_CancelClose(bool)
{
    StopTimers();
    // The whole playlist stops before the question: a fading-in entry, a
    // pending delay and the tally too.
    StopAll();
    PlayTimer->stop();
    playing = false;
    bool closes = true;
    if (!dirty) {
        // Geometry goes back silently, but never over a file that could not
        // be read whole.
        if (quietSaveDue(sizeDirty))
            closes = SavePlayList() || app().quitting();
    } else if (app().quittingUnattended()) {
        // No one is there to answer: the changes are saved, kept aside when
        // their file refuses them.
        if (myFile.isEmpty())
            myFile = app().FileForUntitledAtQuit(QStringLiteral("playlist"));
        // The result is not used: closes stays true, so a failed save does not hold up an
        // unattended quit.
        SavePlayList();
    } else {
        closes = askToSaveBeforeClosing();
    }
    if (!closes) {
        StartTimers();
        return true;
    }
    // No saved file can need the pending files here; a playlist with a file flushes them in
    // SavePlayList().
    if (myFile.isEmpty())
        flushPendingDeletions();
    return false;
}

void PlayListWindow::Event_Close()
{
    app().ClearAllCartPlaylistWindowEntries(this);
}

void PlayListWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(app().quitting())) {
        event->ignore();
        return;
    }
    // Runs only once the close is certain, as it clears the application's entries for this window.
    Event_Close();
    event->accept();
}

// Kept apart from dirty, so moving or resizing the window alone never raises the save question.
void PlayListWindow::Event_Moved()
{
    sizeDirty = true;
}

void PlayListWindow::Event_Resized()
{
    sizeDirty = true;
}

void PlayListWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    settledGeometry->shown();
}

// Only the user's own moves and resizes count: the ones Qt reports when the
// window first shows, when the window manager places it or when a file's
// geometry is applied would rewrite every playlist that was merely looked at.
void PlayListWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!settingGeometry_ && event->spontaneous() && settledGeometry->changedByOperator())
        Event_Moved();
}

void PlayListWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!settingGeometry_ && event->spontaneous() && settledGeometry->changedByOperator())
        Event_Resized();
}

void PlayListWindow::UpdatePlayListWindow()
{
    // The browser's list is rebuilt only if that window exists; saving does not create it.
    if (PlaylistsWindow* browser = PlaylistsWindow::existing())
        browser->BuildPlaylistList();
}
