#pragma once

#include <QtGlobal>
#include <functional>

class Monitor;
class Program;
class Remote;

// Figures taken as on air, where something nearly always plays: starts over
// a quiet bed, a mix of starts over a continuous bed, and what the program
// and the sound server spend together while the program rests.
namespace OverBed {

// Starts the quiet bed and runs `measure` while it sounds; "n/a" lines
// `unheard` if the bed is not heard. Everything is stopped afterwards.
void whileBedPlays(Monitor& monitor, Remote& remote, const char* unheard, const std::function<void()>& measure);

// dropouts_per_5000_starts: bursts of two to five blips in four formats at two
// rates, pressed again 20 to 80 ms apart, long tones started among them, over
// the quiet bed; any silence of 5 ms or more inside the bed is a dropout.
void dropouts(Monitor& monitor, Remote& remote);

// idle_cpu_percent_with_server_50_racks: the program and the sound server
// together over ten seconds, ten seconds after a short cart played; nothing
// may record the sink's monitor meanwhile.
void idleWithServer(Remote& remote, const Program& velmora, qint64 server);

} // namespace OverBed
