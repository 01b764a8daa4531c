#include "rack/rackwindow.h"

#include "rack/eventcanvas.h"
#include "rack/rackplayerpoll.h"

#include <QTimer>

// The loop it replaces goes with it and ticks no more.
void RackWindow::StartPlayerPoll()
{
    delete playerPoll;
    playerPoll = new RackPlayerPoll(this);
    playerPoll->wind = this;
    playerPoll->Run();
}

void RackWindow::StopPollingLoop()
{
    if (!playerPoll)
        return;
    playerPoll->wind = nullptr;
    playerPoll->Kill();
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
    if (playerPoll && playerPoll->wind && !playerPoll->isActive())
        playerPoll->Run();
}
