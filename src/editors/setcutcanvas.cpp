/*
 * Draws a span of a sound's samples with a time ruler and turns mouse presses into cut points.
 * CreateNewPic renders thePic through PaintPic, which also derives samplesPerSecond and increment,
 * the scale between seconds and columns. The play line and the modifier clicks reuse that scale,
 * so the samples, recording length and shown span have to be set and CreateNewPic called first. A
 * press that a rule accepts sets mouseIsDown, and moves count until a release or leaving the
 * widget clears it.
 */
#include "editors/setcutcanvas.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "editors/cartsetinoutwindow.h"
#include "editors/numbertext.h"
#include "player/soundplayer.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {
constexpr double noticeSize = 24.0;
constexpr double rulerTextSize = 10.0;
constexpr int tickLength = 4;
constexpr int labelBaseline = 14;

bool controlHeld(Qt::KeyboardModifiers keys)
{
    return keys.testFlag(Qt::MetaModifier) || keys.testFlag(Qt::ControlModifier);
}

// Converting a double outside the range of qint64 is undefined, so the value is first held to plus
// or minus 1e9; infinity and NaN become 0.
qint64 toColumn(double value)
{
    return std::isfinite(value) ? qint64(std::clamp(value, -1.0e9, 1.0e9)) : 0;
}
} // namespace

SetCutCanvas::SetCutCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The last test that holds decides: 10 seconds passes those for 2, 3 and 8 and gets ticks 2
// seconds apart. Exactly 15 still gets 2, as that test is strict.
double SetCutCanvas::TickSpacing(double seconds)
{
    double spacing = 0.25;
    if (seconds >= 2)
        spacing = 0.5;
    if (seconds >= 3)
        spacing = 1;
    if (seconds >= 8)
        spacing = 2;
    if (seconds > 15)
        spacing = 5;
    if (seconds > 40)
        spacing = 10;
    if (seconds > 80)
        spacing = 20;
    return spacing;
}

QString SetCutCanvas::TickLabel(double time, double spacing)
{
    // Cut to hundredths. The small addition keeps binary rounding from losing one: 0.29 * 100
    // comes out just under 29 and would be cut to 0.28.
    if (spacing < 1)
        return App::SecondsToFractionalTimeString(std::floor(time * 100.0 + 1e-9) / 100.0);
    return App::SecondsToTimeString(qint64(std::trunc(time)));
}

void SetCutCanvas::CreateNewPic()
{
    thePic = QImage(std::max(width(), 0), std::max(height(), 0), QImage::Format_ARGB32);
    thePic.fill(Qt::white);
    if (!thePic.isNull()) {
        QPainter g(&thePic);
        PaintPic(g, thePic.width(), thePic.height());
    }
    repaint();
}

void SetCutCanvas::PaintPic(QPainter& g, int width, int height)
{
    if (dataMB.isEmpty()) {
        QFont font = g.font();
        font.setPointSizeF(noticeSize);
        g.setFont(font);
        g.drawText(QPointF(30, 100), QStringLiteral("Data Display Under Construction"));
        return;
    }
    if (width <= 0 || recordingSeconds <= 0)
        return;
    const double n = double(dataMB.size());
    // For example, 80000 samples over 10 seconds are 8000 a second; 5 seconds shown on 400 columns
    // make increment 100 samples a column, and an in time of 2 seconds in a view starting at 0
    // falls on column 160.
    samplesPerSecond = n / recordingSeconds;
    samplesToDisplay = samplesPerSecond * secondsToDisplay;
    const double pos = startDisplayTIme * samplesPerSecond;
    const qint64 first = toColumn(pos);
    increment = samplesToDisplay / width;
    inPixel = increment != 0 ? toColumn((inTime - startDisplayTIme) * samplesPerSecond / increment) : 0;
    outPixel = increment != 0 ? toColumn((outTime - startDisplayTIme) * samplesPerSecond / increment) : 0;
    g.fillRect(QRect(0, 0, width, height), QColor(255, 255, 255));
    g.fillRect(QRectF(double(inPixel), 0, double(outPixel - inPixel), height), QColor(192, 192, 192));
    // A negative start would read before the block, so the picture ends with the shaded band.
    if (pos < 0 || increment < 0)
        return;
    DrawColumns(g, width, height, pos, first);
    DrawRuler(g, width);
}

// Gives each column a vertical line from its lowest to its highest sample, one pixel per sample
// step around the middle. Columns beyond the last sample keep 0 for both and show a dot on the
// middle line.
void SetCutCanvas::DrawColumns(QPainter& g, int width, int height, double pos, qint64 first)
{
    const qint64 n = dataMB.size();
    // Plain char may be signed; read that way, values from 128 up would turn negative.
    const auto* samples = reinterpret_cast<const unsigned char*>(dataMB.constData());
    std::vector<double> minimum(size_t(width) + 1, 0.0);
    std::vector<double> maximum(size_t(width) + 1, 0.0);
    for (int x = 0; x <= width; ++x) {
        pos += increment;
        const double floored = std::floor(pos);
        if (!(floored < double(n)))
            continue;
        const qint64 last = qint64(floored);
        minimum[size_t(x)] = 9999;
        maximum[size_t(x)] = -9999;
        for (qint64 i = std::max<qint64>(first, 0); i <= last; ++i) {
            const double v = double(samples[i]) - 128.0;
            if (minimum[size_t(x)] > v)
                minimum[size_t(x)] = v;
            if (v > maximum[size_t(x)])
                maximum[size_t(x)] = v;
        }
        // The next column starts on this one's last sample, so neighbouring lines meet and a
        // column narrower than a sample still has one to read: with increment 0.25 from 0, columns
        // 0 to 2 read sample 0 and column 3 reads 0 and 1.
        first = last;
    }
    g.setPen(QColor(0, 0, 128));
    const double middle = height / 2.0;
    for (int x = 0; x <= width; ++x)
        g.drawLine(QPointF(x, minimum[size_t(x)] + middle), QPointF(x, maximum[size_t(x)] + middle));
}

void SetCutCanvas::DrawRuler(QPainter& g, int width)
{
    const double spacing = TickSpacing(secondsToDisplay);
    const double spp = secondsToDisplay / width;
    double time = startDisplayTIme;
    // A tick is due when phase reaches 0. Starting at 7 seconds with ticks every 5, it drops to 2
    // and then -3, so the first tick comes 3 seconds in, near 10.
    double phase = startDisplayTIme;
    while (phase > 0)
        phase -= spacing;
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(2);
    g.setPen(pen);
    QFont font = g.font();
    font.setPointSizeF(rulerTextSize);
    g.setFont(font);
    for (int x = 0; x <= width; ++x) {
        time += spp;
        phase += spp;
        if (phase < 0)
            continue;
        const QString label = TickLabel(time, spacing);
        g.drawLine(x, 0, x, tickLength);
        g.drawText(QPointF(x - g.fontMetrics().horizontalAdvance(label) / 2.0, labelBaseline), label);
        // Subtracting instead of resetting carries the overshoot on, so rounding to whole columns
        // does not add up along the ruler.
        phase -= spacing;
    }
}

void SetCutCanvas::Event_Paint(QPainter& g)
{
    if (!thePic.isNull())
        g.drawImage(0, 0, thePic);
    // Before a picture was built from samples the time has no column.
    if (increment == 0 || samplesPerSecond == 0)
        return;
    const double x = (currentPlayTime - startDisplayTIme) * samplesPerSecond / increment;
    QPen pen(QColor(0, 128, 0));
    pen.setWidth(2);
    g.setPen(pen);
    g.drawLine(QPointF(x, 0), QPointF(x, g.device()->height()));
}

bool SetCutCanvas::Event_MouseDown(int x, Qt::KeyboardModifiers keys)
{
    ApplyMouseRules(x, keys);
    return true;
}

void SetCutCanvas::Event_MouseDrag(int x, Qt::KeyboardModifiers keys)
{
    if (mouseIsDown)
        ApplyMouseRules(x, keys);
}

// Control sets the end, Shift the start, and a plain press moves the segment of a playing cart;
// Control wins when both are held. The points go to the editor's text fields; inTime and outTime
// are not touched here.
void SetCutCanvas::ApplyMouseRules(int x, Qt::KeyboardModifiers keys)
{
    CartSetInOutWindow* editor = theparent;
    if (!editor)
        return;
    CartClass* cart = editor->cart;
    SoundPlayer* player = cart && cart->hasPlayer() ? cart->m.get() : nullptr;
    const bool mapped = samplesPerSecond != 0 && increment != 0;
    const double t = mapped ? x / samplesPerSecond * increment + startDisplayTIme : 0.0;
    if (controlHeld(keys)) {
        if (!mapped)
            return;
        editor->EditEndTime->setText(NumberText::general(t));
        editor->EditEndOffset->setText(NumberText::general(recordingSeconds - t));
        mouseIsDown = true;
    } else if (keys.testFlag(Qt::ShiftModifier)) {
        if (!mapped)
            return;
        editor->EditStartOffset->setText(NumberText::general(t));
        mouseIsDown = true;
        if (player) {
            player->setTime(t * player->TimeScale());
            player->SetActiveSegment(t, player->Duration());
        }
    } else if (cart && cart->playing) {
        const double plain = width() > 0 ? x * secondsToDisplay / width() + startDisplayTIme : startDisplayTIme;
        if (player) {
            player->SetActiveSegment(plain, player->Duration());
            player->GoToBeginning();
        }
        mouseIsDown = true;
    }
}

void SetCutCanvas::Event_MouseUp()
{
    if (theparent)
        theparent->UndoScrubPlay();
    mouseIsDown = false;
}

void SetCutCanvas::Event_MouseExit()
{
    mouseIsDown = false;
}

void SetCutCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void SetCutCanvas::mousePressEvent(QMouseEvent* event)
{
    Event_MouseDown(int(event->position().x()), event->modifiers());
    event->accept();
}

void SetCutCanvas::mouseMoveEvent(QMouseEvent* event)
{
    Event_MouseDrag(int(event->position().x()), event->modifiers());
}

void SetCutCanvas::mouseReleaseEvent(QMouseEvent*)
{
    Event_MouseUp();
}

void SetCutCanvas::leaveEvent(QEvent*)
{
    Event_MouseExit();
}
