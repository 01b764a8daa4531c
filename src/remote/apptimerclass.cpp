#include "remote/apptimerclass.h"

#include "app/app.h"

AppTimerClass::AppTimerClass(QObject* parent) : QTimer(parent)
{
    setInterval(500);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &AppTimerClass::Event_Action);
}

void AppTimerClass::Event_Action() { app().SetSerialOutput(anythingPlaying_ && anythingPlaying_()); }

bool AppTimerClass::CountsAsPlaying(bool playing, bool paused)
{
    return playing && !(paused && app().prefsDropDtrOnPause);
}
