#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

class AudioDecoder;

// The hot-start audio of a player: about half a second decoded at prepare,
// kept until the next prepare at another position. Stored as 16-bit samples:
// every idle loaded cart holds one, and the decoder's own output of a 16-bit
// file comes back exactly. Audio the same on both sides (a mono file) is
// stored once.
struct HeadBuffer {
    qint64 start = 0;
    int frames = 0;
    int channels = 2; // 1: each sample stands for both sides
    bool endOfFile = false; // the file ends at end()
    std::vector<qint16> samples; // interleaved, `channels` a frame

    qint64 end() const { return start + frames; }
    qint64 bytes() const { return qint64(samples.capacity() * sizeof(qint16)); }

    static float toFloat(qint16 sample) { return float(sample) * (1.0f / 32768.0f); }
    // Up to `frames` frames from `start` of the open decoder.
    static std::unique_ptr<HeadBuffer> decode(AudioDecoder& decoder, qint64 start, int frames);
};
