/*
 * Run starts or restarts the repeating timer, each timeout calls the worker's Action, and Kill and
 * Suspend alike stop it.
 */
#include "player/periodictask.h"

PeriodicTask::PeriodicTask(QObject* parent) : QTimer(parent)
{
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &PeriodicTask::Action);
}

void PeriodicTask::Kill()
{
    stop();
}

void PeriodicTask::Run()
{
    setSingleShot(false);
    start(runPeriodMs);
}

void PeriodicTask::Suspend()
{
    stop();
}
