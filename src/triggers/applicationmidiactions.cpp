#include "triggers/applicationmidiactions.h"

#include "app/app.h"
#include "triggers/midimessage.h"

#include <algorithm>

ApplicationMidiActions ApplicationMidiActions::of(const App& app, const MidiMessage& message)
{
    ApplicationMidiActions actions;
    if (message.triggers()) {
        actions.nextRack = message.hitsAction(app.preferences().midiNoteNextRack, app.preferences().midiNoteNextRackCh);
        actions.previousRack = message.hitsAction(app.preferences().midiNotePreviousRack,
                                                  app.preferences().midiNotePreviousRackCh);
    }
    if (message.hitsAction(app.preferences().midiNoteRackVolume, app.preferences().midiNoteRackVolumeCh))
        // A data byte above 127 from a faulty device must not ask for more than full volume.
        actions.rackVolume = std::clamp(double(message.data2) / 127.0, 0.0, 1.0);
    return actions;
}
