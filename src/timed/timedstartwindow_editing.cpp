/*
 * Handles the operator's edits to the timed list: drops, typed start times, removal, a shift of
 * the whole schedule, keys, and moves of the window. The handlers work on the entries vector,
 * whose index is also the list row, and those that change a start time clear hasPlayed so that the
 * schedule timer can fire the entry again. Such edits raise dirty, which makes closing ask about
 * saving, while a moved or resized window raises only sizeDirty.
 */
#include "timed/timedstartwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "common/cartdragdata.h"
#include "common/numberparser.h"
#include "common/pstring.h"
#include "platform/ui/settledgeometry.h"
#include "player/soundplayer.h"
#include "timed/listboxcopypaste.h"
#include "timed/shiftstarttimeswindow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 lastSecondOfDay = 86399;
constexpr qint64 secondsPerDay = 86400;

} // namespace

void TimedStartWindow::EntryList_Open()
{
    EntryList->setColumnCount(4);
    EntryList->setHorizontalHeaderLabels(
        {QStringLiteral("#"), QStringLiteral("Title"), QStringLiteral("Start"), QStringLiteral("Duration")});
    EntryList->SetColumnShares({5, 47, 24, 24});
    connect(EntryList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { EntryList_SortColumn(column); });
}

void TimedStartWindow::EntryList_DropObject(const QMimeData* data, bool fromThisProgram)
{
    if (!data)
        return;
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            // Local regular files only: a drop never fetches anything, and a
            // folder or a device is no sound.
            if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
                continue;
            const QString dropped = url.toLocalFile();
            // The title is taken from the dropped path here, because the callback is handed a path
            // of its own that need not carry the same name.
            const QByteArray title = PString::encode(QFileInfo(dropped).fileName());
            app().PossiblyCopyFileToSandBox(dropped, this, [this, title](const QString& file) {
                AddFile(file, title, 0);
                dirty = true;
                return true;
            });
        }
        return;
    }
    // Cart numbers are taken only from this program's own carts.
    if (const auto slot = fromThisProgram ? CartDragData::fromMimeData(data) : std::nullopt) {
        AddCartFile(slot->rack, slot->cart, 0);
        EntryList->viewport()->update();
    }
}

bool TimedStartWindow::EntryList_SortColumn(int)
{
    return true;
}

// Remembers the clicked entry's title, start time and file. A row outside the entries leaves the
// previous values standing.
bool TimedStartWindow::EntryList_CellClick(int row, int)
{
    if (row < 0 || row >= numFiles())
        return false;
    const TimedEntry& entry = entries[std::size_t(row)];
    selectedTitle = entry.title;
    selectedStartTime = entry.startTime;
    selectedFile = entry.file;
    return false;
}

void TimedStartWindow::EntryList_CellLostFocus(int row, int column)
{
    if (column != ListboxCopyPaste::startColumn || row < 0 || row >= numFiles())
        return;
    // The typed text is turned into seconds and back, so that the cell shows the very time the
    // entry now holds.
    const qint64 seconds = App::StringToSeconds(EntryList->Cell(row, column));
    EntryList->SetCell(row, column, App::SecondsToTimeString(seconds));
    entries[std::size_t(row)].startTime = double(seconds);
    entries[std::size_t(row)].hasPlayed = false;
    CalcStats();
    dirty = true;
}

void TimedStartWindow::Event_EnableMenuItems()
{
    app().menuBar().Enable(QStringLiteral("ManagementResetStartTimes"));
    // The same test by which EditClear finds its row, so the menu item is offered only when there
    // is something to remove.
    if (EntryList->currentRow() >= 0 && !EntryList->selectedItems().isEmpty())
        app().menuBar().Enable(QStringLiteral("EditClear"));
}

bool TimedStartWindow::Event_KeyDown(const QString& key)
{
    if (key == QStringLiteral("\x1b")) {
        app().StopAllRacksPlayback();
        return true;
    }
    if (key == QStringLiteral("r") || key == QStringLiteral("R"))
        ShiftStartTimesWindow::ShowShared()->init(this);
    // R opens the shift window but still counts as unhandled, so keyPressEvent passes it on to
    // QWidget; Escape ends here.
    return false;
}

void TimedStartWindow::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->key() == Qt::Key_Escape ? QStringLiteral("\x1b") : event->text();
    if (!Event_KeyDown(key))
        QWidget::keyPressEvent(event);
}

void TimedStartWindow::Event_Resized()
{
    sizeDirty = true;
}

void TimedStartWindow::Event_Moved()
{
    sizeDirty = true;
}

void TimedStartWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    settledGeometry->shown();
}

void TimedStartWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Qt also sends this event for moves the program makes, as when ApplyBounds places the window,
    // so sizeDirty rises only when settledGeometry reports the operator.
    if (settledGeometry->changedByOperator())
        Event_Moved();
}

void TimedStartWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (settledGeometry->changedByOperator())
        Event_Resized();
}

bool TimedStartWindow::EditClear()
{
    // A Qt list can keep a current row while nothing is selected; without the first test, that
    // unmarked row would be removed.
    const int k = EntryList->selectedItems().isEmpty() ? -1 : EntryList->currentRow();
    if (k < 0 || k >= numFiles())
        return true;
    // A removed entry that is sounding is stopped first: nothing could reach
    // its player afterwards, and the tally would drop while it still plays.
    if (TimedEntry& removed = entries[std::size_t(k)]; removed.movie)
        removed.movie->Stop();
    entries.erase(entries.begin() + k);
    dirty = true;
    CalcStats();
    return true;
}

bool TimedStartWindow::ManagementResetStartTimes()
{
    ShiftStartTimesWindow::ShowShared()->init(this);
    return true;
}

// Shifts the whole schedule by the distance from the first entry to newStart, which keeps the gaps
// between entries. With the first entry at 3600 and newStart 7200 the shift is 3600, so an entry
// at 84600 reaches 88200 and wraps to 1800, after midnight.
void TimedStartWindow::Refactor(qint64 newStart)
{
    // An empty list has no first entry to measure from.
    if (!entries.empty()) {
        // The shift is a whole number of seconds: from 3600.5 to 7200 it is 3599, and the first
        // entry lands on 7199.5. The clamp matters because converting a double outside the range
        // of qint64 is undefined.
        const qint64 diff = NumberParser::clampToInteger(std::trunc(double(newStart) - entries.front().startTime),
                                                         std::numeric_limits<qint64>::min(),
                                                         std::numeric_limits<qint64>::max());
        for (TimedEntry& entry : entries) {
            entry.startTime += double(diff);
            if (entry.startTime > double(lastSecondOfDay))
                entry.startTime -= double(secondsPerDay);
            entry.hasPlayed = false;
        }
    }
    CalcStats();
    dirty = true;
}
