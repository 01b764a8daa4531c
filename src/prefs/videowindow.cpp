/*
 * Wraps an empty drawing widget in one shared window and turns a user's close into a hide.
 * CancelClose decides: while the program runs it hides the window and the event is ignored, so the
 * same object comes back at the next ShowShared; during quitting the event is accepted and the
 * object is deleted.
 */
#include "prefs/videowindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "platform/ui/windowstack.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

VideoWindow::VideoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      DrawingArea(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Untitled"));
    DrawingArea->setObjectName(QStringLiteral("DrawingArea"));
    DrawingArea->setFocusPolicy(Qt::NoFocus);
    DrawingArea->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    layout->addWidget(DrawingArea);
    DrawingArea->setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // The menu bar takes its height out of the window, so it is added to leave about 200 by 200
    // for drawing.
    resize(200, 200 + layout->menuBar()->sizeHint().height());

    app().windowStack().add(this);
}

VideoWindow* VideoWindow::ShowShared()
{
    static QPointer<VideoWindow> shared;
    if (!shared)
        shared = new VideoWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

bool VideoWindow::CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    hide();
    return true;
}

void VideoWindow::closeEvent(QCloseEvent* event)
{
    if (CancelClose(app().quitting())) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}
