#include "prefs/videowindow.h"

#include "app/app.h"
#include "app/menubar1.h"
#include "platform/ui/windowstack.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int timerPeriodMs = 20;

} // namespace

VideoWindow::VideoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      Canvas1(new QWidget(this)),
      Timer1(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Untitled"));
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    layout->addWidget(Canvas1);
    Canvas1->setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(200, 200 + layout->menuBar()->sizeHint().height());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(timerPeriodMs);
    connect(Timer1, &QTimer::timeout, this, &VideoWindow::Timer1_Action);
    Timer1->start();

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
    if (CancelClose(app().quitting)) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}
