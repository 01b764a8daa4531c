/*
 * Keeps the entries of one playlist and the indices that point into them. Entries are made by
 * makeEntry and added through addEntryWithoutRows, which gives each an id that stays with it when
 * its index changes. Every removal or move here also shifts `currentTrack` and `nextTrack`, then
 * has CalcStats bring the rows up to date. For the loader the window hands out players that still
 * wait to be opened, and keepNextReady decides which entries hold their sound and which keep just
 * their length.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "common/pstring.h"
#include "common/rowpasses.h"
#include "platform/ui/settledgeometry.h"
#include "platform/ui/tablerelease.h"
#include "playlist/playlistentrylist.h"
#include "playlist/playlistentrypoll.h"
#include "playlist/playlistplayerfactory.h"
#include "playlist/playlistsequencer.h"
#include "playlist/playlistwindows.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr qint64 newDelaySeconds = 10;

} // namespace

// The controls are made before they are connected, and Event_Open starts the periodic tasks only
// after that, since the sequencer reads the buttons. The window is registered with the application
// at the end, so that its file references are counted from then on.
PlayListWindow::PlayListWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PlayListWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Untitled"));
    rowPasses = new RowPasses([this] { CalcStats(); }, this);
    settledGeometry = new SettledGeometry(*this);
    CreateControls();
    ConnectControls();
    AddMenuHandlers();
    playerLoader = new ListLoader(*this, this);
    Event_Open();
    PlayListWindows::add(this);
    application_ = &app();
    application_->addSoundFileHolder(this);
}

PlayListWindow::~PlayListWindow()
{
    // The periodic tasks point back to this window, so they are stopped before anything they use
    // is taken down.
    StopTimers();
    TableRelease::start(*EntryList);
    EntryList = nullptr;
    if (application_)
        application_->removeSoundFileHolder(this);
    PlayListWindows::remove(this);
}

void PlayListWindow::Event_Open()
{
    // -1 stands for no row clicked yet.
    lastRowClicked = -1;
    dirty = false;
    currentTrack = 0;
    paused = false;
    playing = false;
    fadingOutVolume = fullLevel;
    fadingInVolume = 0;
    StartTimers();
}

void PlayListWindow::StartTimers()
{
    playerPoll = new PlaylistEntryPoll(this);
    playerPoll->wind = this;
    playerPoll->Run();
    sequencer = new PlaylistSequencer(this);
    sequencer->wind = this;
    sequencer->Run();
}

void PlayListWindow::StopTimers()
{
    if (playerPoll) {
        // The link to the window is cut first, so a tick that still comes finds no window.
        // deleteLater lets a task be stopped even from within its own tick, and the cleared
        // pointers make a second call do nothing.
        playerPoll->wind = nullptr;
        playerPoll->Kill();
        playerPoll->deleteLater();
        playerPoll = nullptr;
    }
    if (sequencer) {
        sequencer->wind = nullptr;
        sequencer->Kill();
        sequencer->deleteLater();
        sequencer = nullptr;
    }
}

// The pointer leads into `entries`: adding, removing or moving an entry makes it stale, so it must
// not be kept across such a change.
PlaylistEntry* PlayListWindow::entryAt(qint64 index)
{
    return index >= 0 && index < numFiles() ? &entries[index] : nullptr;
}

const PlaylistEntry* PlayListWindow::entryAt(qint64 index) const
{
    return index >= 0 && index < numFiles() ? &entries[index] : nullptr;
}

// Gives null both for an index outside the list and for an entry without a player, such as a pause
// or delay. The entry keeps ownership.
PlaylistPlayer* PlayListWindow::movieAt(qint64 index) const
{
    const PlaylistEntry* entry = entryAt(index);
    return entry ? entry->movie.get() : nullptr;
}

qint64 PlayListWindow::indexOfEntry(quint64 id) const
{
    for (qint64 i = 0; i < numFiles(); ++i) {
        if (entries[i].id == id)
            return i;
    }
    return -1;
}

void PlayListWindow::appendEntry(PlaylistEntry entry)
{
    addEntryWithoutRows(std::move(entry));
    CalcStats();
}

void PlayListWindow::addEntryWithoutRows(PlaylistEntry entry)
{
    // Ids count up from 1, which leaves 0 free to mean "nothing known" in the shown rows.
    entry.id = nextEntryId_++;
    if (entry.movie && entry.movie->opening())
        playerLoader->Start();
    entries.append(std::move(entry));
}

void PlayListWindow::AddFile(const QString& file, const QString& title, double cutIn, double cutOut)
{
    AddFile(file, PString::encode(title), cutIn, cutOut);
}

void PlayListWindow::AddFile(const QString& file, const QByteArray& title, double cutIn, double cutOut)
{
    // Adds the entry without setting `dirty`, unlike AddPause and AddDelay; a caller that changes
    // a saved list has to set it.
    appendEntry(makeEntry(file, title, cutIn, cutOut));
}

// The title alone decides the kind of entry. A pause or delay ignores the file and the cuts and
// gets no player, which is how the rest of the code tells it from a file entry.
PlaylistEntry PlayListWindow::makeEntry(const QString& file, const QByteArray& title, double cutIn, double cutOut)
{
    app().WriteDebugMessage(QStringLiteral("Add file title: ") + PString::decode(title));
    PlaylistEntry entry;
    if (PlaylistEntry::isPauseTitle(title)) {
        entry.title = title;
        app().WriteDebugMessage(QStringLiteral("Added Pause"));
        return entry;
    }
    if (PlaylistEntry::isDelayTitle(title)) {
        entry.title = PlaylistEntry::delayTitle;
        // The length is written behind the delay title: a title ending in 15 right after it gives
        // a delay of 15 seconds.
        entry.duration = NumberParser::toInteger(QString::fromLatin1(title.mid(PlaylistEntry::delayTitle.size())));
        app().WriteDebugMessage(QStringLiteral("Added Delay"));
        return entry;
    }
    entry.file = file;
    entry.title = title;
    entry.movie = app().playlistPlayerFactory().make(file);
    entry.startPlayTime = cutIn;
    entry.endPlayTime = cutOut;
    return entry;
}

void PlayListWindow::AddPause()
{
    dirty = true;
    PlaylistEntry entry;
    entry.title = PlaylistEntry::pauseTitle;
    appendEntry(std::move(entry));
}

void PlayListWindow::AddDelay()
{
    dirty = true;
    PlaylistEntry entry;
    entry.title = PlaylistEntry::delayTitle;
    entry.duration = newDelaySeconds;
    appendEntry(std::move(entry));
}

void PlayListWindow::SetCutInOutTimes(qint64 row, qint64 cutIn, qint64 cutOut)
{
    PlaylistEntry* entry = entryAt(row);
    if (!entry)
        return;
    entry->startPlayTime = double(cutIn);
    entry->endPlayTime = double(cutOut);
    EntryList->setCellText(int(row), 4, QString::number(cutIn));
    EntryList->setCellText(int(row), 5, QString::number(cutOut));
    // The cells were written here directly, so the record of what the row shows no longer holds.
    forgetShownRow(row);
    dirty = true;
}

// The indices keep designating the entries they did: the sequencer must go
// on supervising the entry that sounds. Removing the current entry makes the
// one after it current.
void PlayListWindow::followRemoval(qint64 index)
{
    // With entry 3 current, removing entry 1 makes it 2, while removing entry 3 leaves it at 3,
    // now the following entry. If the last entry was current, the index ends up one past the list,
    // where entryAt finds nothing.
    if (currentTrack > index)
        --currentTrack;
    if (nextTrack > index)
        --nextTrack;
}

void PlayListWindow::followMove(qint64 from, qint64 to)
{
    // Moving entry 1 to 3 turns index 1 into 3, 2 into 1 and 3 into 2; moving 3 to 1 turns 3 into
    // 1, 1 into 2 and 2 into 3. Indices outside the moved span stay.
    const auto follow = [from, to](qint64 i) {
        if (i == from)
            return to;
        if (from < to && i > from && i <= to)
            return i - 1;
        if (to < from && i >= to && i < from)
            return i + 1;
        return i;
    };
    currentTrack = follow(currentTrack);
    nextTrack = follow(nextTrack);
}

void PlayListWindow::removeEntry(qint64 index)
{
    // The index must be valid; the callers check it with entryAt. The indices are adjusted before
    // CalcStats, which needs them to match the shortened list.
    entries.removeAt(index);
    followRemoval(index);
    dirty = true;
    CalcStats();
}

void PlayListWindow::deleteRow(qint64 row)
{
    if (!entryAt(row))
        return;
    removeEntry(row);
}

bool PlayListWindow::_EditClear_Action()
{
    const qint64 row = EntryList->currentRowIndex();
    if (entryAt(row))
        removeEntry(row);
    return true;
}

bool PlayListWindow::_EditDeletePlaylistTrack_Action()
{
    PlaylistEntry* entry = entryAt(currentTrack);
    if (!entry)
        return true;
    // Gives up this entry's share of the player; one that is still fading out lives on through
    // `fadingOutMovie`.
    entry->movie.reset();
    // The managed copy goes only once the deletion is saved: "Don't Save"
    // must find the file still there.
    if (!entry->file.isEmpty())
        pendingSandboxDeletions.append(entry->file);
    // `entry` is stale after this call, so its file had to be noted before.
    removeEntry(currentTrack);
    return true;
}

bool PlayListWindow::_EditCut_Action()
{
    return false;
}

void PlayListWindow::MoveRow(qint64 from, qint64 to)
{
    if (from < 0 || to < 0 || from >= numFiles())
        return;
    // A target past the end means the last place: in a list of 5, moving to 9 moves to 4.
    to = std::min(to, numFiles() - 1);
    entries.move(from, to);
    followMove(from, to);
    CalcStats();
}

void PlayListWindow::AddPauseButton_Action()
{
    AddPause();
}

void PlayListWindow::AddDelayButton_Action()
{
    AddDelay();
}

QStringList PlayListWindow::documentFiles() const
{
    return myFile.isEmpty() ? QStringList() : QStringList{myFile};
}

// An entry waits only for its length when another entry of its file has
// read it: that length serves, and the file is not prepared again.
PlayerOpening* PlayListWindow::waitingPlayer(qint64 index)
{
    PlaylistPlayer* movie = movieAt(index);
    PlayerOpening* waiting = movie ? movie->opening() : nullptr;
    // An entry marked ready needs its sound and not just its length, so it is opened even when the
    // length is known.
    if (!waiting || isReady(entries[index].id))
        return waiting;
    const auto known = lengths_.constFind(entries[index].file);
    if (known == lengths_.constEnd())
        return waiting;
    // With ten entries of one file, the first one opened supplies the length and the other nine
    // take it here. Returning null tells the loader that nothing is left to open.
    movie->takeLength(*known);
    entries[index].duration = PlaylistEntry::wholeSeconds(*known);
    return nullptr;
}

// Opened for its length, an entry not about to play lets its sound go again.
void PlayListWindow::openWaitingPlayer(qint64 index)
{
    const PlaylistEntry& entry = entries[index];
    entry.movie->open();
    // Only a positive length is remembered, so a file that gave none is not passed on to its other
    // entries as known.
    if (entry.movie->Duration() > 0)
        lengths_.insert(entry.file, entry.movie->Duration());
    if (!isReady(entry.id))
        entry.movie->letGo();
}

bool PlayListWindow::isReady(quint64 id) const
{
    return std::any_of(ready_.begin(), ready_.end(), [id](const ReadyEntry& r) { return r.id == id; });
}

// The file entry that plays after the current one: the next in the list past
// pauses and delays, else the first, for a list that loops.
qint64 PlayListWindow::nextToPlay() const
{
    // The count stops before coming round to the current entry, so a list with no other file entry
    // gives -1. In a list of 4 with entry 2 current and entry 3 a pause, the first step skips 3
    // and the second finds 0.
    for (qint64 k = 1; k < numFiles(); ++k) {
        const qint64 i = (currentTrack + k) % numFiles();
        if (movieAt(i))
            return i;
    }
    return -1;
}

qint64 PlayListWindow::indexOf(ReadyEntry& entry) const
{
    // The remembered index is tried first, and the list is searched only when another entry has
    // taken that place. The result is stored again, -1 for an entry that is gone.
    if (entry.index < 0 || entry.index >= numFiles() || entries[entry.index].id != entry.id)
        entry.index = indexOfEntry(entry.id);
    return entry.index;
}

// Only the entry that plays and the one after it hold their sound: the
// loader prepares the next one on a worker while the current one plays, so
// that it starts on time and a cross-fade into it is whole. An entry that
// still sounds, or that a pause holds, keeps its sound until a later call.
void PlayListWindow::keepNextReady()
{
    const qint64 soon[] = {currentTrack, nextToPlay()};
    // nextToPlay may give -1, which must not match the -1 of an entry that is gone.
    const auto isSoon = [&soon](qint64 i) { return i >= 0 && (i == soon[0] || i == soon[1]); };
    std::erase_if(ready_, [&](ReadyEntry& entry) {
        const qint64 i = indexOf(entry);
        // The order of the tests matters: letGo acts on the player, so it is reached only for an
        // entry that is neither soon to play nor held. When it returns false the entry stays in
        // `ready_` and is tried again on a later call.
        return i < 0 || !entries[i].movie || (!isSoon(i) && !isHeld(entries[i].movie) && entries[i].movie->letGo());
    });
    for (const qint64 i : soon) {
        PlaylistEntry* entry = entryAt(i);
        if (!entry || !entry->movie || isReady(entry->id))
            continue;
        // Marked ready before it is prepared, so that openWaitingPlayer finds the mark and does
        // not let the sound go again.
        ready_.push_back({entry->id, i});
        entry->movie->getReady();
        if (entry->movie->opening())
            playerLoader->Start();
    }
}

bool PlayListWindow::isHeld(const std::shared_ptr<PlaylistPlayer>& movie) const
{
    // A held player that is gone locks to null. It cannot match, because keepNextReady asks only
    // about entries that have a player.
    return movie == fadingOutMovie || std::any_of(heldPlayers_.begin(), heldPlayers_.end(), [&](const HeldPlayer& held) {
               return held.player.lock() == movie;
           });
}

void PlayListWindow::playersOpened()
{
    // Lengths that have just become known shift the start times of the entries after them.
    CalcStats();
}

int PlayListWindow::referencesTo(const QString& canonicalPath) const
{
    const auto same = [&canonicalPath](const QString& file) {
        // Canonical paths make links and different spellings of one file equal. A file that no
        // longer exists has an empty one and so matches no real path.
        return !file.isEmpty() && QFileInfo(file).canonicalFilePath() == canonicalPath;
    };
    // Each mention counts: two entries of a file and one pending deletion of it give 3. Pending
    // copies count because they are still on disk until the list is saved.
    int count = 0;
    for (const PlaylistEntry& entry : entries)
        count += same(entry.file) ? 1 : 0;
    for (const QString& file : pendingSandboxDeletions)
        count += same(file) ? 1 : 0;
    return count;
}
