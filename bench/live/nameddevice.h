#pragma once

#include <QProcessEnvironment>

// The first play on a cart's own output device beside the first on the
// default output, each heard on its sink's monitor.
namespace NamedDevice {

// Adds a second null sink, then has a child (--named-device) play on it and
// on the default output; prints first_play_ms_named_device,
// first_play_ms_default_device and, for comparison, the first play on an
// output that opens only with it (first_play_ms_output_opened_by_play).
void compare(const QProcessEnvironment& environment);
// The child: the audio engine the program plays through, on the sound server.
int printFirstPlays(int argc, char** argv);

} // namespace NamedDevice
