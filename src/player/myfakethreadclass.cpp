/*
 * Calls Action at each timeout once Run has started the timer; Kill and Suspend both just stop it,
 * so Run resumes after either.
 */
#include "player/myfakethreadclass.h"

MyFakeThreadClass::MyFakeThreadClass(QObject* parent) : QTimer(parent)
{
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &MyFakeThreadClass::Action);
}

void MyFakeThreadClass::Kill()
{
    stop();
}

void MyFakeThreadClass::Run()
{
    setSingleShot(false);
    start(runPeriodMs);
}

void MyFakeThreadClass::Suspend()
{
    stop();
}
