#include "platform/volume/systemvolume.h"

#include <algorithm>
#include <cmath>

namespace {
// Far more than the server's rounding (1/65536), far less than a percent.
constexpr double Tolerance = 0.005;
} // namespace

double SystemVolume::middleOfStep(double level)
{
    level = clamped(level);
    if (level <= 0.0)
        return 0.0;
    const double percent = std::floor(level * 100.0 + Tolerance);
    return percent >= 100.0 ? 1.0 : (percent + 0.5) / 100.0;
}

double SystemVolume::clamped(double level)
{
    return std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
}
