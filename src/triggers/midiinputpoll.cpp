/*
 * Sets up a repeating timer, left unstarted by the constructor, whose timeouts each call the
 * application's MidiTimerAction.
 */
#include "triggers/midiinputpoll.h"

#include "app/app.h"

MidiInputPoll::MidiInputPoll(QObject* parent) : QTimer(parent)
{
    setObjectName(QStringLiteral("midiPoll"));
    setInterval(period);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &MidiInputPoll::Event_Action);
}

void MidiInputPoll::Event_Action()
{
    app().MidiTimerAction();
}
