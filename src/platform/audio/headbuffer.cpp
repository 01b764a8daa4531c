#include "platform/audio/headbuffer.h"

#include "platform/audio/audiodecoder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Small enough to stay in the cache and off the allocator's mmap path.
constexpr int ChunkFrames = 2048;

// Rounds half away from zero without a library call, so that the loop vectorises.
qint16 toSample(float s)
{
    const float scaled = std::clamp(s * 32768.0f, -32768.0f, 32767.0f);
    return qint16(scaled + std::copysign(0.5f, scaled));
}

} // namespace

std::unique_ptr<HeadBuffer> HeadBuffer::decode(AudioDecoder& decoder, qint64 start, int frames)
{
    auto head = std::make_unique<HeadBuffer>();
    head->start = start;
    if (frames <= 0 || !decoder.seek(start))
        return head;
    head->samples.reserve(2 * size_t(frames));
    std::array<float, 2 * ChunkFrames> chunk;
    while (head->frames < frames) {
        const int wanted = std::min(ChunkFrames, frames - head->frames);
        const int got = decoder.read(chunk.data(), wanted);
        const size_t at = head->samples.size();
        head->samples.resize(at + 2 * size_t(got));
        std::transform(chunk.begin(), chunk.begin() + 2 * got, head->samples.begin() + qsizetype(at), toSample);
        head->frames += got;
        if (got < wanted)
            break;
    }
    head->endOfFile = head->frames < frames;
    if (head->endOfFile)
        head->samples.shrink_to_fit();
    return head;
}
