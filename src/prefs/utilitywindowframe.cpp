/*
 * Turns a bare dialog into a non-modal window with a menu bar above a fixed panel, and registers
 * it with the window stack.
 */
#include "prefs/utilitywindowframe.h"

#include "app/app.h"
#include "app/menubar.h"
#include "platform/ui/windowstack.h"

#include <QDialog>
#include <QMenuBar>
#include <QVBoxLayout>

void UtilityWindowFrame::install(QDialog* window, QWidget* content, const QSize& contentSize, bool closeBox)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    // Changing the flags hides a window already on screen, so install has to run before show().
    window->setWindowFlags(flags);
    window->setModal(false);
    content->setFixedSize(contentSize);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout dictates the window's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(app().menuBar().createMenuBar(window));
    layout->addWidget(content);
    app().windowStack().add(window);
}
