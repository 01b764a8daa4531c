/*
 * Prepares a repeating timer that the caller must start; each timeout is passed to the
 * application's MidiTimerAction.
 */
#include "triggers/miditimerclass.h"

#include "app/app.h"

MidiTimerClass::MidiTimerClass(QObject* parent) : QTimer(parent)
{
    setObjectName(QStringLiteral("midiTimer"));
    setInterval(period);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &MidiTimerClass::Event_Action);
}

void MidiTimerClass::Event_Action()
{
    app().MidiTimerAction();
}
