#pragma once

#include <QtGlobal>
#include <vector>

// The hot-start audio of a player: about half a second decoded at prepare,
// kept until the next prepare at another position.
struct HeadBuffer {
    qint64 start = 0;
    int frames = 0;
    bool endOfFile = false; // the file ends at end()
    std::vector<float> samples; // interleaved stereo

    qint64 end() const { return start + frames; }
    qint64 bytes() const { return qint64(samples.capacity() * sizeof(float)); }
};
