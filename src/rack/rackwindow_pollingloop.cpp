#include "rack/rackwindow.h"

#include "rack/eventcanvas.h"
#include "rack/rackplayerpoll.h"

#include <QTimer>

// The loop it replaces goes with it and ticks no more.
void RackWindow::StartPlayerPoll()
{
    delete qtThread;
    qtThread = new RackPlayerPoll(this);
    qtThread->wind = this;
    qtThread->Run();
}

void RackWindow::StopPollingLoop()
{
    if (!qtThread)
        return;
    qtThread->wind = nullptr;
    qtThread->Kill();
}

void RackWindow::LookAtCarts()
{
    cartsMayPlay_ = true;
    // Restarted, the supervision's first tick is a second away: the strip
    // shows the playing cart at once.
    if (!SupervisionTimer->isActive()) {
        SupervisionTimer->start();
        CanvasStatus->update();
    }
    SetQueuePeriod(queuePeriodMs);
    if (qtThread && qtThread->wind && !qtThread->isActive())
        qtThread->Run();
}
