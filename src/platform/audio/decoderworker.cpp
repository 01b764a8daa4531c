#include "platform/audio/decoderworker.h"

#include "platform/audio/mixer.h"
#include "platform/audio/voice.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <unordered_set>

namespace {
// How often the worker looks at the playing voices unasked; with none playing
// it sleeps until woken. A playing voice has half a second read ahead and a
// changed plan wakes the worker at once, so the tick only tops up and passes
// ends on to players that look for them every 250 ms or less often.
constexpr std::chrono::milliseconds Tick{20};
} // namespace

DecoderWorker::DecoderWorker(FinishedHandler onFinished)
    : onFinished_(std::move(onFinished)), thread_([this] { run(); })
{}

DecoderWorker::~DecoderWorker()
{
    {
        std::lock_guard guard(lock_);
        quit_ = true;
    }
    wakeUp_.notify_all();
    idle_.notify_all();
    thread_.join();
}

void DecoderWorker::add(std::shared_ptr<Voice> voice)
{
    std::lock_guard guard(lock_);
    voices_.push_back(std::move(voice));
}

void DecoderWorker::addMixer(Mixer* mixer)
{
    std::lock_guard guard(lock_);
    mixers_.push_back(mixer);
}

void DecoderWorker::retire(std::shared_ptr<Voice> voice)
{
    std::lock_guard guard(lock_);
    Retired retired{std::move(voice), {}};
    for (const Mixer* mixer : mixers_)
        retired.marks.emplace_back(mixer, mixer->pushed());
    retired_.push_back(std::move(retired));
}

void DecoderWorker::wake()
{
    {
        std::lock_guard guard(lock_);
        woken_ = true;
    }
    wakeUp_.notify_one();
}

void DecoderWorker::waitIdle()
{
    std::unique_lock guard(lock_);
    const quint64 after = round_;
    ++waiters_;
    wakeUp_.notify_one();
    idle_.wait(guard, [&] { return idleRound_ > after || quit_; });
    --waiters_;
}

qint64 DecoderWorker::memoryBytes() const
{
    std::lock_guard guard(lock_);
    qint64 total = 0;
    for (const auto& voice : voices_)
        total += voice->bufferBytes.load(std::memory_order_relaxed);
    return total;
}

void DecoderWorker::run()
{
    std::unique_lock guard(lock_);
    bool watching = false; // a voice plays, or a retired one waits for its mixer
    bool again = false; // the last round did work: the live voices may want more
    std::vector<Voice*> voices;
    std::vector<Voice*> live;
    std::vector<Mixer*> mixers;
    std::vector<Retired> freed; // the retired voices no mixer holds any more
    while (!quit_) {
        if (!woken_ && waiters_ == 0 && !again) {
            if (watching)
                wakeUp_.wait_for(guard, Tick);
            else
                wakeUp_.wait(guard, [this] { return woken_ || waiters_ > 0 || quit_; });
        }
        // Only a changed plan makes a voice start wanting work; until then the
        // rounds look only at the voices that play or still want it.
        const bool everyVoice = woken_;
        woken_ = false;
        const quint64 current = ++round_;
        // Voices leave the list only on this thread, so plain pointers hold for the round.
        if (everyVoice) {
            voices.clear();
            for (const auto& voice : voices_)
                voices.push_back(voice.get());
        } else {
            voices.swap(live_);
        }
        mixers = mixers_;
        guard.unlock();
        // Freed here, outside the lock, so that adding and retiring never wait for it.
        freed.clear();
        live.clear();
        const bool worked = round(voices, live);
        if (onFinished_)
            deliverFinished(mixers);
        guard.lock();
        live_.swap(live);
        freed = purgeRetired();
        watching = !live_.empty() || !retired_.empty();
        again = worked || !freed.empty();
        if (!worked)
            idleRound_ = current;
        idle_.notify_all();
    }
}

bool DecoderWorker::round(const std::vector<Voice*>& voices, std::vector<Voice*>& live)
{
    bool worked = false;
    visits_.fetch_add(voices.size(), std::memory_order_relaxed);
    for (Voice* voice : voices) {
        worked = reader_.service(*voice) || worked;
        if (voice->playingPlan.load(std::memory_order_relaxed) || voice->attention.load(std::memory_order_relaxed))
            live.push_back(voice);
    }
    return worked;
}

void DecoderWorker::deliverFinished(const std::vector<Mixer*>& mixers)
{
    quint64 id = 0;
    for (Mixer* mixer : mixers)
        while (mixer->takeFinished(id))
            onFinished_(id);
}

std::vector<DecoderWorker::Retired> DecoderWorker::purgeRetired()
{
    const auto waiting = [](const Retired& retired) {
        if (retired.voice->owned())
            return true;
        return !std::all_of(retired.marks.begin(), retired.marks.end(),
                            [](const auto& mark) { return mark.first->applied() >= mark.second; });
    };
    // One pass over each list: a long list closed retires tens of thousands
    // of voices at once, and removing them one by one took seconds.
    const auto settled = std::stable_partition(retired_.begin(), retired_.end(), waiting);
    std::vector<Retired> freed(std::make_move_iterator(settled), std::make_move_iterator(retired_.end()));
    retired_.erase(settled, retired_.end());
    if (freed.empty())
        return freed;
    std::unordered_set<const Voice*> gone;
    for (const Retired& retired : freed)
        gone.insert(retired.voice.get());
    live_.erase(std::remove_if(live_.begin(), live_.end(), [&gone](const Voice* voice) { return gone.count(voice); }),
                live_.end());
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&gone](const std::shared_ptr<Voice>& voice) { return gone.count(voice.get()); }),
                  voices_.end());
    return freed;
}
