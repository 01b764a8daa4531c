#include "rack/rackwindow.h"

#include "rack/qtidlethread.h"

#include <QTimer>

// The loop it replaces goes with it and ticks no more.
void RackWindow::StartThread()
{
    delete qtThread;
    qtThread = new QTIdleThread(this);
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
    if (!Timer2->isActive())
        Timer2->start();
    SetQueuePeriod(queuePeriodMs);
    if (qtThread && qtThread->wind && !qtThread->isActive())
        qtThread->Run();
}
