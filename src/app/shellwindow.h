#pragma once

#include <QMainWindow>

class MenuBar;

// A small window that carries the menu bar while no window of the program is
// visible, so that a rack can be reopened and the program quit after every
// rack window was closed. It is not one of the program's windows: it never
// joins the window stack, counts for no command and is never "in front".
class ShellWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ShellWindow(MenuBar& menuBar, QWidget* parent = nullptr);

signals:
    // The user closed it: with nothing else on screen that means Quit.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};
