#pragma once

// The computer's output volume, 0.0 (silent) to 1.0 (full).
class SystemVolume {
public:
    virtual ~SystemVolume() = default;
    virtual double volume() const = 0;
    // Clamped to 0..1.
    virtual void setVolume(double level) = 0;

    // A level read back as the middle of its whole percent, so that
    // trunc(100 x level) gives the percent that was set, whatever rounding the
    // level went through on the way.
    static double middleOfStep(double level);
    static double clamped(double level);
};
