#include "platform/audio/voice.h"

#include "platform/audio/tempoprocessor.h"

Voice::Voice(quint64 voiceId, const QString& path, int rate)
    : id(voiceId), sampleRate(rate)
{
    hasAudio_ = decoder.open(path, rate);
    errorText_ = decoder.errorText();
    if (hasAudio_) {
        channels_ = decoder.channels();
        length_ = decoder.lengthFrames();
    }
}

Voice::~Voice()
{
    delete head;
    delete incomingHead.load();
    delete outgoingHead.load();
}

DecodePlan Voice::plan() const
{
    std::lock_guard lock(planLock_);
    return plan_;
}

void Voice::setPlan(const DecodePlan& plan)
{
    {
        std::lock_guard lock(planLock_);
        plan_ = plan;
    }
    playingPlan.store(plan.playing, std::memory_order_release);
    attention.store(true, std::memory_order_release);
}

bool Voice::tryOwn(const void* who)
{
    const void* none = nullptr;
    return owner_.compare_exchange_strong(none, who, std::memory_order_acq_rel);
}
