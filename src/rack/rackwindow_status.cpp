#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/messageboxes.h"
#include "player/playbackclock.h"
#include "rack/eventcanvas.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int stripCartBound = 74; // the strip always looks at carts 0 to 74
constexpr int titleWidthLimit = 220;
// Text sizes of the playing cart's line, pixels of the designed layout: at a
// screen's point size the three times would overlap.
constexpr int statusTitleSize = 14;
constexpr int statusTimeSize = 18;
// While a cart plays, the title and the sound server's notice share the band
// above the progress bar, one line each, at this size at most.
constexpr int sharedLineSize = 10;
constexpr int smallestNoticeSize = 7;

// Only local files: a URL is never fetched.
QStringList droppableFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void sortByName(QStringList& files)
{
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
}

// The locale's long time without its time-zone name, which would not fit
// the clock.
QString longTimeText(const QTime& time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

// Every rack shows the same clock: the text of a second, shifted by the
// offset, is made once for all of them.
const QString& clockText(const QDateTime& now, qint64 offsetSeconds)
{
    static qint64 second = std::numeric_limits<qint64>::min();
    static qint64 offset = 0;
    static QString text;
    // The wall clock's second: reading it needs no time-zone lookup, as the
    // instant's would, fifty times a second.
    const qint64 nowSecond = now.date().toJulianDay() * 86400 + now.time().msecsSinceStartOfDay() / 1000;
    if (nowSecond != second || offsetSeconds != offset) {
        second = nowSecond;
        offset = offsetSeconds;
        text = longTimeText(now.addSecs(offsetSeconds).time());
    }
    return text;
}

int progressValue(qint64 elapsed, qint64 duration)
{
    if (duration <= 0)
        return 0;
    return int(std::clamp(std::trunc(1000.0 * double(elapsed) / double(duration)), 0.0, 1000.0));
}

} // namespace

void RackWindow::CanvasStatus_Open()
{
    CanvasStatus->setAcceptDrops(true);
    CanvasStatus->acceptsDrag = [](const QDropEvent& drag) { return !droppableFiles(drag.mimeData()).isEmpty(); };
    CanvasStatus->onDrop = [this](QDropEvent* drag) { CanvasStatus_DropObject(drag); };
    CanvasStatus->onPaint = [this](QPainter& g) { CanvasStatus_Paint(g); };
    CanvasStatus->onDoubleClick = [this] { CanvasStatus_DoubleClick(); };
}

void RackWindow::CanvasStatus_Paint(QPainter& g)
{
    CartClass* shown = nullptr;
    for (int i = 0; !shown && i <= stripCartBound && i < carts_.size(); ++i)
        if (carts_[i] && carts_[i]->playing)
            shown = carts_[i];
    if (shown)
        PaintPlayingCart(g, *shown);
    else
        PaintIdleStrip(g);
    PaintSoundServerNotice(g, shown != nullptr);
}

void RackWindow::ShowSoundServerNotice(const QString& text)
{
    soundServerNotice = text;
    CanvasStatus->update();
}

void RackWindow::PaintSoundServerNotice(QPainter& g, bool cartPlaying)
{
    if (soundServerNotice.isEmpty())
        return;
    // Playing, the progress bar covers the strip's lower part: the notice
    // goes on the title's second line, beside the times.
    const QRect place = cartPlaying ? QRect(6, 11, titleWidthLimit, sharedLineSize + 1)
                                    : QRect(6, 24, CanvasStatus->width() - 12, sharedLineSize + 2);
    g.save();
    QFont font = g.font();
    font.setBold(true);
    for (int size = sharedLineSize; size >= smallestNoticeSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(soundServerNotice) <= place.width())
            break;
    }
    g.setFont(font);
    g.setPen(QColor(200, 0, 0));
    g.drawText(place, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, soundServerNotice);
    g.restore();
}

void RackWindow::PaintPlayingCart(QPainter& g, CartClass& c)
{
    const int w = CanvasStatus->width();
    const int h = CanvasStatus->height();
    oldElapsed = c.elapsed;
    g.setPen(QPen(QColor(255, 0, 0), 2));
    g.drawRect(0, 0, w, h);
    g.setPen(QPen(QColor(0, 0, 0), 1));
    const bool sharedLine = !soundServerNotice.isEmpty();
    g.setFont(StatusStripFont(sharedLine ? sharedLineSize : statusTitleSize));
    QString line = c.title + QStringLiteral("  [") + (c.hotkey.isEmpty() ? QStringLiteral(" ") : c.hotkey)
                   + QStringLiteral(" ] ");
    while (!line.isEmpty() && g.fontMetrics().horizontalAdvance(line) > titleWidthLimit)
        line.chop(1);
    g.drawText(QPoint(6, sharedLine ? 10 : 18), line);
    g.setFont(StatusStripFont(statusTimeSize));
    g.drawText(QPoint(230, 19), App::SecondsToTimeString(c.elapsed));
    g.drawText(QPoint(320, 19), App::SecondsToTimeString(c.remaining));
    g.drawText(QPoint(410, 19), App::SecondsToTimeString(c.duration));
    ShowStatusProgress(progressValue(c.elapsed, c.duration));
}

QFont RackWindow::StatusStripFont(int pixelSize) const
{
    QFont font = CanvasStatus->font();
    font.setPixelSize(pixelSize);
    return font;
}

void RackWindow::ShowStatusProgress(int value)
{
    // The bar is a child of the strip: changing it while the strip paints
    // would paint the strip again from inside its own paint.
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            StatusProgressBar->setVisible(value >= 0);
            if (value >= 0)
                StatusProgressBar->setValue(value);
        },
        Qt::QueuedConnection);
}

void RackWindow::PaintIdleStrip(QPainter& g)
{
    const int w = CanvasStatus->width();
    const int h = CanvasStatus->height();
    QString text = QStringLiteral("Drop Multiple Files Here To Add Them To Blank Carts ");
    text += cartDropMode >= 2 ? QStringLiteral("- Vertical ") : QStringLiteral("- Horizontal ");
    if (cartDropMode == 1 || cartDropMode == 3)
        text += QStringLiteral("- Alphabetical ");
    const QFontMetrics metrics = g.fontMetrics();
    const int textHeight = metrics.boundingRect(QRect(0, 0, 1000, 10000), Qt::TextWordWrap, text).height();
    g.drawText(QPoint((w - metrics.horizontalAdvance(text)) / 2, h - (h - textHeight)), text);
    g.setPen(QPen(g.pen().color(), 2));
    g.drawRect(0, 0, w, h);
    if (oldElapsed != -1) {
        ShowStatusProgress(-1);
        oldElapsed = -1;
    }
}

void RackWindow::CanvasStatus_DropObject(QDropEvent* drag)
{
    if (app().RefusesChanges())
        return;
    QStringList files = droppableFiles(drag->mimeData());
    if (files.isEmpty())
        return;
    if (cartDropMode == 1 || cartDropMode == 3)
        sortByName(files);
    const qint64 order = cartDropMode <= 1 ? 1 : 2;
    // A file that cannot play would take an empty cart and then play nothing;
    // a FIFO or a device would block the event loop when opened.
    QStringList refused;
    for (const QString& dropped : files) {
        if (!CartClass::CanTakeFile(dropped)) {
            refused << dropped;
            continue;
        }
        const QString title = QFileInfo(dropped).fileName();
        app().PossiblyCopyFileToSandBox(dropped, this, [this, title, order](const QString& file) {
            return AddToNextEmptyCart(file, title, order);
        });
    }
    if (!refused.isEmpty())
        app().messages().Show(CartClass::NotPlayableMessage(refused));
}

bool RackWindow::AddToNextEmptyCart(const QString& soundFile, const QString& title, qint64 order)
{
    QList<qint64> columnOrder;
    qint64 v = 0;
    for (qint64 k = 0; k < numCarts; ++k) {
        columnOrder << v;
        v += gridColumns;
        if (v >= gridCarts)
            v -= gridCarts - 1;
    }
    for (qint64 j = 0; j < numCarts; ++j) {
        const qint64 n = order == 1 ? j : columnOrder[j];
        CartClass* c = n < numCarts ? carts_[n] : nullptr;
        // A playlist cart has no sound of its own but is taken all the same.
        if (!c || c->hasPlayer() || c->isPlayList)
            continue;
        c->SetFile(soundFile, title);
        c->ForgetPlayed();
        c->repaint();
        app().UpdateCartInfoToRemote(int(c->rackNum), int(c->cartNum));
        return true;
    }
    return false;
}

void RackWindow::CanvasStatus_DoubleClick()
{
    cartDropMode = cartDropMode + 1;
    if (cartDropMode > 3)
        cartDropMode = 0;
    repaint();
}

void RackWindow::ClockTimer_Action()
{
    SetClockDisplay();
}

void RackWindow::Event_Covered(bool covered)
{
    covered_ = covered;
    ClockCovered(covered);
    ShowGridWhenFree();
}

void RackWindow::ClockCovered(bool covered)
{
    if (covered) {
        ClockTimer->stop();
        return;
    }
    ClockTimer->start();
    SetClockDisplay();
}

// The clock ticks just after each second begins, so it never shows a second
// late.
void RackWindow::SetClockDisplay()
{
    const QDateTime now = app().playbackClock().currentDateTime();
    StaticClock->setText(clockText(now, app().preferences().timeOffset));
    ScheduleClockTick(now);
}

void RackWindow::ScheduleClockTick(const QDateTime& now)
{
    if (ClockTimer->isActive())
        ClockTimer->setInterval(clockTickMs(now));
}

int RackWindow::clockTickMs(const QDateTime& now)
{
    constexpr int pastTheSecondMs = 5;
    return 1000 - now.time().msec() + pastTheSecondMs;
}
