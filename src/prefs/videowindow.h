#pragma once

#include <QWidget>

// An empty, resizable drawing area, the place where a cart's pictures would
// be shown. Nothing opens it: the player decodes sound only, so a cart has no
// pictures to give it. There is only ever one: closing it hides it, and it
// goes away when the program quits.
class VideoWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the one window, making it on first use.
    static VideoWindow* ShowShared();

    // Whether to keep the window when the user closes it: true, hiding it,
    // unless the program is quitting.
    bool CancelClose(bool appQuitting);

    QWidget* DrawingArea;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit VideoWindow(QWidget* parent = nullptr);
};
