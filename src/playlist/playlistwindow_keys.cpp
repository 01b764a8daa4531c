/*
 * Handles clicks, drags, cell edits and keys in the entry list, and stop keys for the whole
 * window. A click sets the row that a later drag moves and the track that playback starts from.
 * Keys arrive as one-character strings; the list's handler acts on all the keys defined here,
 * while the window's own handler knows only the stop keys.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "playlist/playlistdelaywindow.h"
#include "playlist/playlistentryeditcutswindow.h"
#include "playlist/playlistentrylist.h"

#include <QKeyEvent>
#include <QLabel>
#include <limits>

namespace {

// These are the classic Mac character codes for the keys, matched against the strings that key
// events are turned into.
const QChar escapeKey(27);
const QChar spaceKey(32);
const QString downArrow(QChar(31));
const QString upArrow(QChar(30));
const QString returnKey(QChar(13));
const QString enterKey(QChar(3));
const QString leftArrow(QChar(28));
const QString rightArrow(QChar(29));
const QString currentMark = QString(QChar(0x2022));

// Escape stops in every case, space only when the preference says so. The empty test must come
// first, because front() needs at least one character.
bool isStopKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    return key.front() == escapeKey || (key.front() == spaceKey && app().preferences().prefsSpaceAbortsPlayback);
}

// The cuts editor takes whole numbers, so any fraction of a second is lost here.
qint64 truncatedCut(double seconds)
{
    return NumberParser::clampToInteger(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

} // namespace

// Clicking row 3 makes 3 the current track and 4 the next. The row's player, if it has one, is
// stopped, and playing is cleared.
bool PlayListWindow::EntryList_CellClick(qint64 row, int)
{
    app().WriteDebugMessage(QStringLiteral("cellclick %1  %2").arg(EntryList->currentRowIndex()).arg(row));
    lastRowClicked = row;
    currentTrack = row;
    nextTrack = row + 1;
    PlaylistPlayer* movie = movieAt(row);
    if (movie)
        movie->Stop();
    playing = false;
    SetPlayListMovieVolume(movie, fullLevel);
    // Every row is rewritten, which removes the mark from the row that had it before.
    for (int r = 0; r < EntryList->rowCount(); ++r)
        EntryList->setCellText(r, 0, r == row ? currentMark : QStringLiteral(" "));
    return false;
}

bool PlayListWindow::EntryList_DragReorderRows(qint64 newPosition)
{
    app().WriteDebugMessage(QStringLiteral("drag reorder %1  %2").arg(EntryList->currentRowIndex()).arg(newPosition));
    dirty = true;
    // The row moved is the one last clicked, so EntryList_CellClick() must have run before the
    // drag.
    MoveRow(lastRowClicked, newPosition);
    return true;
}

void PlayListWindow::EntryList_CellTextChange(qint64 row, int column, const QString& text)
{
    PlaylistEntry* entry = entryAt(row);
    if (!entry)
        return;
    // Only the two cut columns can be edited; text in another column returns before the playlist
    // is marked as changed.
    if (column == 4)
        entry->startPlayTime = NumberParser::toDouble(text);
    else if (column == 5)
        entry->endPlayTime = NumberParser::toDouble(text);
    else
        return;
    forgetShownRow(row);
    dirty = true;
}

void PlayListWindow::StopEverything()
{
    app().StopAllRacksPlayback();
    StaticStatus->setText(QString());
    StatusElapsedLabel->setText(QString());
    StatusRemainingLabel->setText(QString());
}

bool PlayListWindow::EntryList_KeyDown(const QString& key)
{
    // Tested before the play keys, so space stops playback when the preference is on and starts it
    // when it is off.
    if (isStopKey(key)) {
        StopEverything();
        return true;
    }
    if (key == downArrow) {
        // Wraps at the end: with 3 entries, down from 2 goes to 0 and up from 0 goes to 2. In an
        // empty list it returns to 0.
        ++currentTrack;
        if (currentTrack >= numFiles())
            currentTrack = 0;
        CalcStats();
        return true;
    }
    if (key == upArrow) {
        // An empty list keeps its current entry at 0, never at -1.
        currentTrack = currentTrack - 1 < 0 ? std::max<qint64>(numFiles() - 1, 0) : currentTrack - 1;
        CalcStats();
        return true;
    }
    if (key == returnKey || key == QString(spaceKey) || key == enterKey) {
        playing = true;
        Play();
        return true;
    }
    if (key == leftArrow) {
        RecueBeginningOfTrack();
        return false;
    }
    if (key == rightArrow) {
        SkipToTheNextTrack();
        return false;
    }
    return false;
}

bool PlayListWindow::Event_KeyDown(const QString& key)
{
    if (!isStopKey(key))
        return false;
    StopEverything();
    return true;
}

void PlayListWindow::keyPressEvent(QKeyEvent* event)
{
    // A stop key ends here; other keys go on to Qt's normal handling.
    if (Event_KeyDown(PlaylistEntryList::keyText(*event)))
        return;
    QMainWindow::keyPressEvent(event);
}

// A pause has nothing to edit. Delays share one window, while each file entry opens its own. Both
// receive the entry's id rather than its row, since a drag can change the row.
void PlayListWindow::EntryList_DoubleClick()
{
    const PlaylistEntry* entry = entryAt(EntryList->currentRowIndex());
    if (!entry || entry->isPause())
        return;
    if (entry->isDelay()) {
        PlaylistDelayWindow::shared().init(this, entry->id, entry->duration);
        return;
    }
    auto* cuts = new PlaylistEntryEditCutsWindow;
    cuts->init(this, entry->id, truncatedCut(entry->startPlayTime), truncatedCut(entry->endPlayTime));
    cuts->show();
}
