#pragma once

#include <QWidget>

class QTimer;

// An empty, resizable drawing area with a fast timer that does nothing. There
// is only ever one: closing it hides it, and it goes away when the program
// quits. Nothing opens it yet: it is where a cart's pictures are to be shown,
// and carts do not give their video an output (`CartClass::SetVideoOutput`).
class VideoWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the one window, making it on first use.
    static VideoWindow* ShowShared();

    // Whether to keep the window when the user closes it: true, hiding it,
    // unless the program is quitting.
    bool CancelClose(bool appQuitting);
    void FrameTimer_Action() {}

    QWidget* DrawingArea;
    QTimer* FrameTimer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit VideoWindow(QWidget* parent = nullptr);
};
