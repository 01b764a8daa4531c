#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "playlist/playlistentrylist.h"

#include <QLabel>
#include <QProgressBar>
#include <limits>

namespace {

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

qint64 PlayListWindow::effectiveLength(const PlaylistEntry& entry)
{
    return truncated(double(entry.duration) - entry.startPlayTime - entry.endPlayTime);
}

void PlayListWindow::CalcStats()
{
    for (qint64 i = 0; i < numFiles(); ++i) {
        const PlaylistEntry* previous = i > 0 ? &entries[i - 1] : nullptr;
        entries[i].startTime = previous ? truncated(double(previous->startTime + previous->duration) -
                                                    previous->startPlayTime - previous->endPlayTime)
                                        : 0;
    }
    EntryList->setRowCountKeepingRows(int(numFiles()));
    for (qint64 i = 0; i < numFiles(); ++i) {
        const PlaylistEntry& entry = entries[i];
        const int row = int(i);
        EntryList->setCellText(row, 0, i == currentTrack ? currentMark : QStringLiteral(" "));
        EntryList->setCellText(row, 1, entry.displayTitle());
        EntryList->setCellText(row, 2, App::SecondsToTimeString(entry.startTime));
        EntryList->setCellText(row, 3, App::SecondsToTimeString(effectiveLength(entry)));
        EntryList->setCellText(row, 4, cutText(entry.startPlayTime));
        EntryList->setCellText(row, 5, cutText(entry.endPlayTime));
    }
    PlaylistPlayer* movie = playing ? movieAt(currentTrack) : nullptr;
    if (!movie) {
        StaticStatus->setText(QString());
        StaticStatus2->setText(QString());
        StaticStatus3->setText(QString());
        StatusProgressBar->setValue(0);
        StatusProgressBar->setVisible(false);
        return;
    }
    const double position = movie->time() / movie->TimeScale();
    StaticStatus->setText(entries[currentTrack].displayTitle());
    StaticStatus2->setText(App::SecondsToTimeString(truncated(position)));
    StaticStatus3->setText(App::SecondsToTimeString(truncated(movie->Duration() - position)));
    StatusProgressBar->setVisible(true);
    StatusProgressBar->setMaximum(int(std::clamp<qint64>(truncated(movie->Duration()), 0, std::numeric_limits<int>::max())));
    StatusProgressBar->setValue(int(std::clamp<qint64>(truncated(position), 0, StatusProgressBar->maximum())));
}
