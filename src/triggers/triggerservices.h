#pragma once

class SystemVolume;

// The system volume the MIDI and remote triggers and the racks set. The
// production one is made on first use; the test program puts one in its
// place for all its tests, so that none moves the shared server's volume.
class TriggerServices {
public:
    // The operating system's output volume.
    static SystemVolume& systemVolume();
    // nullptr goes back to the production volume.
    static void setSystemVolume(SystemVolume* volume);
};
