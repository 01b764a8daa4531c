#pragma once

#include "platform/audio/readahead.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class Mixer;
class Voice;

// The thread that decodes ahead for every voice, frees what players let go,
// and (for real-time output) passes the ends of files on to the GUI thread.
class DecoderWorker {
public:
    using FinishedHandler = std::function<void(quint64 voiceId)>;
    // onFinished: called on this thread for each voice a mixer finished; empty
    // when the caller collects the ends itself.
    explicit DecoderWorker(FinishedHandler onFinished);
    ~DecoderWorker();

    void add(std::shared_ptr<Voice> voice);
    void addMixer(Mixer* mixer);
    // Drops the voice once every mixer has applied the commands sent so far.
    void retire(std::shared_ptr<Voice> voice);
    void wake();
    // Returns after a round that found nothing to do, once every voice whose
    // plan changed has been looked at.
    void waitIdle();
    qint64 memoryBytes() const;
    // Times a voice was looked at, for tests and benchmarks.
    quint64 visits() const { return visits_.load(std::memory_order_relaxed); }

private:
    struct Retired {
        std::shared_ptr<Voice> voice;
        std::vector<std::pair<const Mixer*, quint64>> marks;
    };
    void run();
    // Services the voices; those still playing or wanting work go into `live`.
    bool round(const std::vector<Voice*>& voices, std::vector<Voice*>& live);
    void deliverFinished(const std::vector<Mixer*>& mixers);
    // Takes the retired voices that no mixer holds any more off every list.
    std::vector<Retired> purgeRetired();

    ReadAhead reader_{this};
    FinishedHandler onFinished_;
    mutable std::mutex lock_;
    std::condition_variable wakeUp_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<Mixer*> mixers_;
    std::vector<Retired> retired_;
    bool woken_ = false; // a plan changed: every voice is looked at once
    std::vector<Voice*> live_; // worker thread: the voices the unasked rounds look at
    bool quit_ = false;
    int waiters_ = 0;
    quint64 round_ = 0;
    quint64 idleRound_ = 0;
    std::atomic<quint64> visits_{0};
    std::thread thread_;
};
