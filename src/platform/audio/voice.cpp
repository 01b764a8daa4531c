/*
 * Sets up a voice's file and hot-start head, and guards what its threads share: the plan by a
 * mutex, ownership by one atomic pointer. The constructor closes the decoder after its probe, and
 * decoderReady() opens it again on demand.
 */
#include "platform/audio/voice.h"

#include "platform/audio/tempoprocessor.h"

Voice::Voice(quint64 voiceId, const QString& file, int rate) : id(voiceId), sampleRate(rate), path(file)
{
    hasAudio_ = decoder.open(path, rate);
    errorText_ = decoder.errorText();
    if (hasAudio_) {
        channels_ = decoder.channels();
        length_ = decoder.lengthFrames();
        std::unique_ptr<HeadBuffer> first = HeadBuffer::decode(decoder, 0, rate / 2);
        if (first->endOfFile)
            cursor.endOfFile = first->end();
        bufferBytes.store(first->bytes(), std::memory_order_relaxed);
        head = first.release();
        cursor.head = head;
        preparedAt.store(0, std::memory_order_release);
    }
    decoder.close();
}

bool Voice::decoderReady()
{
    return decoder.isOpen() || decoder.open(path, sampleRate, length_);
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
    // Set last, so that a worker that acquires it finds the new plan in place.
    attention.store(true, std::memory_order_release);
}

// Fails while anyone holds the voice, the caller included.
bool Voice::tryOwn(const void* who)
{
    const void* none = nullptr;
    return owner_.compare_exchange_strong(none, who, std::memory_order_acq_rel);
}
