#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// What a recording of a played file lacks beside ffmpeg's decode of it.
namespace Signals {

// The file decoded by ffmpeg to mono float samples at `rate`; empty on failure.
std::vector<float> decode(const QString& file, int rate);

struct Loss {
    bool aligned = false;
    qint64 atStart = 0; // decoded samples before the first the recording holds
    qint64 inside = 0; // samples missing (or, negative, added) between the first and the last stretch
    qint64 atEnd = 0; // decoded samples after the last the recording holds
};

// Lines up the decode's first and last 100 ms with the recording (the
// place where they correlate best), and counts what is missing at the
// start, between, and at the end.
Loss lost(const std::vector<float>& decoded, const std::vector<float>& recording);

} // namespace Signals
