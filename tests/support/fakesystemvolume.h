#pragma once

#include "platform/volume/systemvolume.h"

#include <vector>

// The output volume as a test sets and reads it; records every write and,
// like the sound server, tells of each change.
class FakeSystemVolume : public SystemVolume {
public:
    double volume() const override { return level; }
    void setVolume(double value) override
    {
        level = clamped(value);
        writes.push_back(level);
        emit changed();
    }
    // Another program sets the output volume.
    void setElsewhere(double value)
    {
        level = value;
        emit changed();
    }
    double level = 1.0;
    std::vector<double> writes;
};
