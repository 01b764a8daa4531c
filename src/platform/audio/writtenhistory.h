#pragma once

#include <QtGlobal>
#include <vector>

// The last frames of interleaved stereo floats an output wrote, numbered from
// the first frame it ever wrote, so that a span still queued on the server
// can be written again with more mixed into it. Its memory is taken once.
class WrittenHistory {
public:
    explicit WrittenHistory(int capacityFrames);

    // The number the next appended frame gets.
    qint64 end() const { return end_; }
    void append(const float* frames, int count);
    // Copies frames [first, first + count) to out; false when some of them
    // are older than the history keeps or were never written.
    bool copy(qint64 first, int count, float* out) const;
    // Replaces frames [first, first + count), all of them written and kept.
    bool overwrite(qint64 first, int count, const float* frames);

private:
    bool holds(qint64 first, int count) const;
    template <typename Visit> void forEachPart(qint64 first, int count, Visit visit) const;

    const int capacity_;
    std::vector<float> samples_;
    qint64 end_ = 0;
};
