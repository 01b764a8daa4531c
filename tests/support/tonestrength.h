#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// The strength of one frequency in a block of mono samples (Goertzel), so that
// a recording can tell which of several tones it holds.
inline double toneStrength(const float* samples, int count, double frequency, int rate)
{
    const double k = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / count;
}
