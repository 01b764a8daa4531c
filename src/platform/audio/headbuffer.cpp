#include "platform/audio/headbuffer.h"

#include "platform/audio/audiodecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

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
    std::vector<qint16> exact;
    if (bothSidesEqual(decoded.begin(), last)) {
        head->channels = 1;
        exact.resize(size_t(head->frames));
        for (size_t i = 0; i < exact.size(); ++i)
            exact[i] = decoded[2 * i];
    } else {
        exact.assign(decoded.begin(), last);
    }
    head->samples = HeadSamples::share(std::move(exact));
    return head;
}

namespace {

using Samples = std::vector<qint16>;

// The samples of every head alive, by a hash of their content; each entry
// leaves when the last head holding its samples goes, which happens on the
// decoder worker or the GUI thread, never in the audio callback.
struct SharedHeads {
    struct Held {
        const Samples* samples;
        std::weak_ptr<const Samples> alive;
    };
    std::mutex lock;
    std::unordered_multimap<size_t, Held> byContent;
};

SharedHeads& sharedHeads()
{
    static SharedHeads* heads = new SharedHeads; // outlives every head let go at exit
    return *heads;
}

// Over a thousand samples spread through the head and its size: a cheap
// sieve, the whole content is compared on a match.
size_t contentHash(const Samples& samples)
{
    constexpr size_t Looked = 1024;
    std::array<qint16, Looked + 4> picked{};
    const size_t step = std::max<size_t>(1, samples.size() / Looked);
    size_t n = 0;
    for (size_t i = 0; i < samples.size() && n < Looked; i += step)
        picked[n++] = samples[i];
    const size_t size = samples.size();
    std::memcpy(&picked[Looked], &size, std::min(sizeof size, 4 * sizeof(qint16)));
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(picked.data()), picked.size() * sizeof(qint16)));
}

void forget(size_t hash, const Samples* samples)
{
    SharedHeads& heads = sharedHeads();
    std::lock_guard held(heads.lock);
    const auto [first, last] = heads.byContent.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (it->second.samples == samples) {
            heads.byContent.erase(it);
            return;
        }
    }
}

} // namespace

HeadSamples HeadSamples::share(std::vector<qint16>&& decoded)
{
    const size_t hash = contentHash(decoded);
    SharedHeads& heads = sharedHeads();
    // Let go once the lock is: the last of them to go leaves the table.
    std::vector<std::shared_ptr<const Samples>> others;
    std::lock_guard held(heads.lock);
    HeadSamples made;
    const auto [first, last] = heads.byContent.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        std::shared_ptr<const Samples> alive = it->second.alive.lock();
        if (alive && *alive == decoded) {
            made.shared_ = std::move(alive);
            return made;
        }
        others.push_back(std::move(alive));
    }
    const Samples* kept = new Samples(std::move(decoded));
    made.shared_ = std::shared_ptr<const Samples>(kept, [hash](const Samples* gone) {
        forget(hash, gone);
        delete gone;
    });
    heads.byContent.emplace(hash, SharedHeads::Held{kept, made.shared_});
    return made;
}
