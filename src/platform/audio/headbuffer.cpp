#include "platform/audio/headbuffer.h"

#include "platform/audio/audiodecoder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Small enough to sit on the stack and stay in the cache.
constexpr int ChunkFrames = 2048;

// Rounds half away from zero without a library call or a branch, so that the
// loop vectorises (std::clamp's comparisons do not).
qint16 toSample(float s)
{
    const float scaled = std::min(std::max(s * 32768.0f, -32768.0f), 32767.0f);
    return qint16(int(scaled + std::copysign(0.5f, scaled)));
}

bool bothSidesEqual(std::vector<qint16>::const_iterator first, std::vector<qint16>::const_iterator last)
{
    for (; first != last; first += 2)
        if (first[0] != first[1])
            return false;
    return true;
}

} // namespace

std::unique_ptr<HeadBuffer> HeadBuffer::decode(AudioDecoder& decoder, qint64 start, int frames)
{
    auto head = std::make_unique<HeadBuffer>();
    head->start = start;
    if (frames <= 0 || !decoder.seek(start))
        return head;
    // Decoded into a buffer each thread keeps, then copied out at its exact
    // size: what stays allocated for an idle cart is not interleaved with
    // the decoder's passing buffers, which would keep freed memory resident.
    thread_local std::vector<qint16> decoded;
    decoded.resize(std::max(decoded.size(), 2 * size_t(frames)));
    std::array<float, 2 * ChunkFrames> chunk;
    while (head->frames < frames) {
        const int wanted = std::min(ChunkFrames, frames - head->frames);
        const int got = decoder.read(chunk.data(), wanted);
        std::transform(chunk.begin(), chunk.begin() + 2 * got, decoded.begin() + 2 * qsizetype(head->frames), toSample);
        head->frames += got;
        if (got < wanted)
            break;
    }
    head->endOfFile = head->frames < frames;
    const auto last = decoded.begin() + 2 * qsizetype(head->frames);
    if (bothSidesEqual(decoded.begin(), last)) {
        head->channels = 1;
        head->samples.resize(size_t(head->frames));
        for (size_t i = 0; i < head->samples.size(); ++i)
            head->samples[i] = decoded[2 * i];
    } else {
        head->samples.assign(decoded.begin(), last);
    }
    return head;
}
