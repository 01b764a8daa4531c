#include "app/shellwindow.h"

#include "app/menubar.h"

#include <QCloseEvent>
#include <QMenuBar>

ShellWindow::ShellWindow(MenuBar& menuBar, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ShellWindow"));
    setWindowTitle(QStringLiteral("Velmora"));
    setMenuBar(menuBar.createMenuBar(this));
    setCentralWidget(new QWidget(this));
    resize(360, 40);
}

void ShellWindow::closeEvent(QCloseEvent* event)
{
    // The Quit command decides; the window stays until it has.
    event->ignore();
    emit closeRequested();
}
