#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

class CartSetInOutWindow;

// The waveform cut display of the in and out point editor: the sample block
// as a waveform over a time ruler, the span between the in and out points
// shaded, the play position as a line, and the points set with the mouse.
// The waveform, band and ruler are drawn once into `thePic` per change; a
// repaint copies it and draws the play line.
class SetCutCanvas : public QWidget {
    Q_OBJECT

public:
    explicit SetCutCanvas(QWidget* parent = nullptr);

    QByteArray dataMB; // unsigned 8-bit mono samples covering the whole file; 128 is the zero line
    double secondsToDisplay = 0.0;
    double startDisplayTIme = 0.0;
    double samplesPerSecond = 0.0;
    double recordingSeconds = 0.0;
    double samplesToDisplay = 0.0;
    double inTime = 0.0;
    double outTime = 0.0;
    qint64 inPixel = 0;
    qint64 outPixel = 0;
    double currentPlayTime = 0.0;
    QPointer<CartSetInOutWindow> theparent;
    double increment = 0.0;
    bool mouseIsDown = false;
    QImage thePic;

    void PaintPic(QPainter& g, int width, int height);
    void CreateNewPic();

    void Event_Paint(QPainter& g);
    // Control is the Meta key, or Ctrl, which has no other meaning on the display.
    bool Event_MouseDown(int x, Qt::KeyboardModifiers keys);
    void Event_MouseDrag(int x, Qt::KeyboardModifiers keys);
    void Event_MouseUp();
    void Event_MouseExit();

    // Seconds between ruler ticks for a span of that many seconds.
    static double TickSpacing(double seconds);
    // The text under a tick whose column edge lies at `time`.
    static QString TickLabel(double time, double spacing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ApplyMouseRules(int x, Qt::KeyboardModifiers keys);
    void DrawColumns(QPainter& g, int width, int height, double pos, qint64 first);
    void DrawRuler(QPainter& g, int width);
};
