#pragma once

#include <QProcessEnvironment>

// The preferences' device list beside the sinks of the sound server.
namespace Devices {

// Adds a second null sink, then has a child (--devices) count the sinks the
// preferences' list holds; prints sinks_on_private_server and output_devices_listed.
void compare(const QProcessEnvironment& environment);
// The child: the preferences window the program's code builds, offscreen.
int printListed(int argc, char** argv);

} // namespace Devices
