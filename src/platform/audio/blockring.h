#pragma once

#include <QtGlobal>
#include <array>
#include <atomic>
#include <vector>

// A run of decoded frames, interleaved stereo, read ahead by the decoder worker.
struct AudioBlock {
    qint64 start = 0; // first frame
    int frames = 0;
    quint32 generation = 0; // the position request it was decoded for
    quint32 pass = 0; // loop pass within that request
    bool endOfFile = false; // start + frames is the end of the file
    std::vector<float> samples;

    qint64 end() const { return start + frames; }
};

// Blocks handed from the decoder worker to whoever plays the voice. One
// producer, one consumer; the producer owns the free slots and their storage.
class BlockRing {
public:
    // Room for a full read-ahead of stale blocks and a full one of fresh blocks.
    static constexpr int Capacity = 16;

    // Producer: the next free slot, null when full.
    AudioBlock* writable()
    {
        const quint32 tail = tail_.load(std::memory_order_relaxed);
        return tail - head_.load(std::memory_order_acquire) == Capacity ? nullptr : &slots_[tail % Capacity];
    }
    void publish() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    // Consumer: the oldest block, null when empty.
    AudioBlock* readable()
    {
        const quint32 head = head_.load(std::memory_order_relaxed);
        return head == tail_.load(std::memory_order_acquire) ? nullptr : &slots_[head % Capacity];
    }
    void release() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    int count() const { return int(tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire)); }

    // Producer: the blocks waiting that belong to the generation. The consumer
    // only ever drops blocks, so their headers can be read here.
    int count(quint32 generation) const
    {
        const quint32 tail = tail_.load(std::memory_order_relaxed);
        int matching = 0;
        for (quint32 i = head_.load(std::memory_order_acquire); i != tail; ++i)
            matching += slots_[i % Capacity].generation == generation;
        return matching;
    }

    // Producer: frees the storage of the free slots; returns the bytes freed.
    qint64 freeStorage()
    {
        qint64 freed = 0;
        const quint32 tail = tail_.load(std::memory_order_relaxed);
        const quint32 head = head_.load(std::memory_order_acquire);
        for (quint32 i = tail; i != head + Capacity; ++i) {
            std::vector<float>& samples = slots_[i % Capacity].samples;
            freed += qint64(samples.capacity() * sizeof(float));
            std::vector<float>().swap(samples);
        }
        return freed;
    }

private:
    std::array<AudioBlock, Capacity> slots_;
    alignas(64) std::atomic<quint32> head_{0};
    alignas(64) std::atomic<quint32> tail_{0};
};
