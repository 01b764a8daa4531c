#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

class AudioDecoder;

// The 16-bit samples of a hot start, held once for every head of the same
// audio: carts of one file and one start point, in any number of racks,
// share them. Never changed once made, so that any thread may read them.
class HeadSamples {
public:
    const qint16* data() const { return shared_ ? shared_->data() : nullptr; }
    size_t size() const { return shared_ ? shared_->size() : 0; }
    // What a head of these samples stands for, shared or not.
    qint64 bytes() const { return qint64(size() * sizeof(qint16)); }
    // The heads alive that hold these very samples.
    long sharers() const { return shared_.use_count(); }

    // Takes `decoded`, or the samples of a head alive with the same content.
    static HeadSamples share(std::vector<qint16>&& decoded);

private:
    std::shared_ptr<const std::vector<qint16>> shared_;
};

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
    HeadSamples samples; // interleaved, `channels` a frame

    qint64 end() const { return start + frames; }
    qint64 bytes() const { return samples.bytes(); }

    static float toFloat(qint16 sample) { return float(sample) * (1.0f / 32768.0f); }
    // Up to `frames` frames from `start` of the open decoder.
    static std::unique_ptr<HeadBuffer> decode(AudioDecoder& decoder, qint64 start, int frames);
};
