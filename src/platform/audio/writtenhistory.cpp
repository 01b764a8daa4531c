/*
 * Keeps the newest stereo frames in a ring addressed by absolute frame number: frame n sits at n %
 * capacity_, two floats per frame. Appending moves the end forward, while copying and overwriting
 * first check that the whole span is still held and otherwise touch nothing. All three share one
 * walk that splits a span where the ring wraps.
 */
#include "platform/audio/writtenhistory.h"

#include <algorithm>

WrittenHistory::WrittenHistory(int capacityFrames) : capacity_(capacityFrames), samples_(2 * size_t(capacityFrames)) {}

bool WrittenHistory::holds(qint64 first, int count) const
{
    return count >= 0 && count <= capacity_ && first >= end_ - capacity_ && first >= 0 && first + count <= end_;
}

// Visits the span as at most two runs of the ring: (ring frame, span frame, frames).
template <typename Visit> void WrittenHistory::forEachPart(qint64 first, int count, Visit visit) const
{
    // With capacity 8, first 14 and count 5, this visits 2 frames at ring frame 6, then 3 at ring
    // frame 0.
    for (int done = 0; done < count;) {
        const int at = int((first + done) % capacity_);
        const int run = std::min(count - done, capacity_ - at);
        visit(at, done, run);
        done += run;
    }
}

void WrittenHistory::append(const float* frames, int count)
{
    // Only the newest capacity frames of a longer write are kept.
    const int skipped = std::max(0, count - capacity_);
    const qint64 first = end_ + skipped;
    forEachPart(first, count - skipped, [&](int at, int done, int run) {
        std::copy_n(frames + 2 * size_t(skipped + done), 2 * size_t(run), samples_.begin() + 2 * at);
    });
    // Counts the skipped frames too, so the numbering follows everything passed in.
    end_ += count;
}

bool WrittenHistory::copy(qint64 first, int count, float* out) const
{
    if (!holds(first, count))
        return false;
    forEachPart(first, count, [&](int at, int done, int run) {
        std::copy_n(samples_.begin() + 2 * at, 2 * size_t(run), out + 2 * size_t(done));
    });
    return true;
}

bool WrittenHistory::overwrite(qint64 first, int count, const float* frames)
{
    if (!holds(first, count))
        return false;
    forEachPart(first, count, [&](int at, int done, int run) {
        std::copy_n(frames + 2 * size_t(done), 2 * size_t(run), samples_.begin() + 2 * at);
    });
    return true;
}
