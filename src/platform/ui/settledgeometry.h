#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Tells the operator's moves and resizes of a window from the ones the window
// system makes while it places a window that has just shown: the window
// manager moves it after it maps, and that move must not rewrite the window's
// file at close. The geometry the window holds a moment after it first shows,
// or that was last applied to it, is the one it was given; a change from it
// is the operator's.
class SettledGeometry : public QObject {
    Q_OBJECT

public:
    static constexpr int settleMs = 1000;

    explicit SettledGeometry(QWidget& window);

    // From the window's showEvent: the first one arms the settling.
    void shown();
    // The window system is done placing the window: the geometry it holds
    // now was given, not chosen. The settling's timer action.
    void settle();
    // The program applied the geometry the window holds now.
    void applied();
    // The window now differs from what it was given, by the operator's hand.
    bool changedByOperator() const;

private:
    QWidget& window_;
    QRect given_;
    bool armed_ = false;
    bool settled_ = false;
};
