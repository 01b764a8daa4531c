#pragma once

#include "platform/volume/systemvolume.h"

// A master volume kept in this process, for when no sound server answers.
class InProcessSystemVolume : public SystemVolume {
public:
    double volume() const override { return middleOfStep(level_); }
    void setVolume(double level) override
    {
        level_ = clamped(level);
        emit changed();
    }

private:
    double level_ = 1.0;
};
