#pragma once

class App;

// Switching MIDI off closes the input stream and drops it, so that no
// timer or learn window reads a device the operator switched off.
void StopMIDI(App& app);
