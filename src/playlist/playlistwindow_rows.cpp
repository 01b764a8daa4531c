/*
 * Keeps the playlist table and the status line in step with the entries. CalcStats takes durations
 * from the opened players, derives the start times, sizes the table with its record of written
 * rows, and has showRow write the rows that differ. The status labels and progress bar come last,
 * filled from the current player or cleared when nothing plays.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "common/rowpasses.h"
#include "playlist/playlistentrylist.h"

#include <QLabel>
#include <QProgressBar>
#include <limits>

namespace {

// A quarter of the range leaves room to add two clamped values without overflowing qint64.
constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max() / 4;

qint64 truncated(double seconds)
{
    return NumberParser::clampToInteger(seconds, -maxSeconds, maxSeconds);
}

// The plain decimal form of a cut: "0", "2.5", "12".
QString cutText(double seconds)
{
    return QString::number(seconds, 'g', 7);
}

const QString currentMark = QString(QChar(0x2022));

} // namespace

// A refresh of a long list writes only the rows whose values changed: each
// pass over the rows written so far costs a comparison a row.
void PlayListWindow::showRow(qint64 i)
{
    const PlaylistEntry& entry = entries[i];
    // The title is not among the compared values, so a new title alone leaves the row as it is
    // until forgetShownRow clears its record.
    const ShownRow now{entry.id,
                       i == currentTrack,
                       entry.startTime,
                       effectiveLength(entry),
                       entry.startPlayTime,
                       entry.endPlayTime};
    ShownRow& shown = shownRows_[std::size_t(i)];
    if (shown == now)
        return;
    const QString texts[] = {now.current ? currentMark : QStringLiteral(" "),
                             entry.displayTitle(),
                             App::SecondsToTimeString(now.startTime),
                             App::SecondsToTimeString(now.length),
                             cutText(now.cutIn),
                             cutText(now.cutOut)};
    bool whole = true;
    // The call stands before "&& whole" so that every column is still tried after one has refused
    // its text.
    for (int column = 0; column <= 5; ++column)
        whole = EntryList->setCellText(int(i), column, texts[column]) && whole;
    // A cell being edited keeps the editor's text: it is written once the editing ends.
    shown = whole ? now : ShownRow{};
}

void PlayListWindow::forgetShownRow(qint64 row)
{
    if (row >= 0 && row < qint64(shownRows_.size()))
        shownRows_[std::size_t(row)] = ShownRow{};
}

// Both cuts are lengths taken off, not positions: 180 seconds with 10 cut at the start and 20 at
// the end leave 150.
qint64 PlayListWindow::effectiveLength(const PlaylistEntry& entry)
{
    return truncated(double(entry.duration) - entry.startPlayTime - entry.endPlayTime);
}

// A file entry lasts as long as its player says, once the player is open.
void PlayListWindow::takeDurations()
{
    for (PlaylistEntry& entry : entries) {
        if (entry.movie && !entry.movie->opening())
            entry.duration = PlaylistEntry::wholeSeconds(entry.movie->Duration());
    }
}

void PlayListWindow::CalcStats()
{
    takeDurations();
    for (qint64 i = 0; i < numFiles(); ++i) {
        const PlaylistEntry* previous = i > 0 ? &entries[i - 1] : nullptr;
        // An entry starts where the cut length of the one before it ends: start 100, duration 60
        // and cuts of 2 and 5 give 153.
        entries[i].startTime = previous ? truncated(double(previous->startTime + previous->duration)
                                                    - previous->startPlayTime - previous->endPlayTime)
                                        : 0;
    }
    EntryList->setRowCountKeepingRows(int(numFiles()));
    // showRow indexes this record unchecked, so it must have the size of the list before the loop.
    shownRows_.resize(std::size_t(numFiles()));
    const int shown = rowPasses->allow(int(numFiles()));
    for (qint64 i = 0; i < shown; ++i)
        showRow(i);
    keepNextReady();
    PlaylistPlayer* movie = playing ? movieAt(currentTrack) : nullptr;
    if (!movie) {
        StaticStatus->setText(QString());
        StatusElapsedLabel->setText(QString());
        StatusRemainingLabel->setText(QString());
        StatusProgressBar->setValue(0);
        StatusProgressBar->setVisible(false);
        return;
    }
    const double position = movie->time() / movie->TimeScale();
    StaticStatus->setText(entries[currentTrack].displayTitle());
    StatusElapsedLabel->setText(App::SecondsToTimeString(truncated(position)));
    StatusRemainingLabel->setText(App::SecondsToTimeString(truncated(movie->Duration() - position)));
    StatusProgressBar->setVisible(true);
    // The maximum is set first because the value is clamped to it, and QProgressBar ignores a
    // value outside its range.
    StatusProgressBar->setMaximum(int(std::clamp<qint64>(truncated(movie->Duration()), 0, std::numeric_limits<int>::max())));
    StatusProgressBar->setValue(int(std::clamp<qint64>(truncated(position), 0, StatusProgressBar->maximum())));
}
