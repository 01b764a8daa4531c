#pragma once

#include "platform/audio/audiodecoder.h"
#include "platform/audio/blockring.h"
#include "platform/audio/headbuffer.h"
#include "platform/audio/voiceplayback.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class TempoProcessor;

// What the decoder worker is asked to read for a voice; written by the GUI thread.
struct DecodePlan {
    quint32 generation = 0;
    qint64 position = 0; // frames; the first frame of this generation
    bool followPlayer = false; // start where the mixer is once it plays this generation
    int direction = 1;
    bool playing = false;
    int loops = 0;
    qint64 segmentIn = 0, segmentOut = 0;
    qint64 headAt = -1; // hot-start audio wanted for this position
    int headDirection = 1;
};

// Where the decoder worker has got to for a voice; worker thread only.
struct DecodeCursor {
    quint32 generation = ~0u;
    qint64 next = 0;
    quint32 pass = 0;
    int direction = 1;
    bool started = false;
    bool done = false;
    qint64 endOfFile = -1;
    const HeadBuffer* head = nullptr; // the newest head handed out
};

// The state one player shares between the GUI thread, the decoder worker and
// the mixer that plays it. Made on any thread: it probes the file, keeps the
// hot-start audio from the start and lets the file go, so that an idle voice
// holds no open file and no decoder.
class Voice {
public:
    Voice(quint64 id, const QString& path, int sampleRate);
    ~Voice();

    const quint64 id;
    const int sampleRate;
    const QString path;
    bool hasAudio() const { return hasAudio_; }
    QString errorText() const { return errorText_; }
    int channels() const { return channels_; }
    qint64 lengthFrames() const { return length_; }

    DecodePlan plan() const;
    void setPlan(const DecodePlan& plan);
    std::atomic<bool> attention{false}; // the plan changed or the ring ran low
    std::atomic<bool> playingPlan{false};

    // Whoever holds the voice (a mixer, or the worker between plays) alone reads
    // the ring and swaps the head.
    bool tryOwn(const void* who);
    void disown() { owner_.store(nullptr, std::memory_order_release); }
    bool owned() const { return owner_.load(std::memory_order_acquire) != nullptr; }

    BlockRing ring;
    std::atomic<HeadBuffer*> incomingHead{nullptr}; // worker -> owner
    std::atomic<HeadBuffer*> outgoingHead{nullptr}; // owner -> worker, to be freed
    HeadBuffer* head = nullptr; // owner only
    VoicePlayback playback{*this}; // owner mixer only

    // Published by the mixer that plays the voice.
    std::atomic<qint64> position{0};
    std::atomic<quint64> positionSeq{0};
    std::atomic<quint32> positionGeneration{0};
    std::atomic<quint64> finishes{0};
    std::atomic<quint64> refusals{0}; // of the finishes, starts no voice was free for
    std::atomic<quint32> peakBits[2]{{0}, {0}};

    // Worker thread only. Open only while the worker has audio to read.
    AudioDecoder decoder;
    // Opens the decoder again when needed; false when the file can no longer be read.
    bool decoderReady();
    DecodeCursor cursor;
    std::atomic<qint64> preparedAt{-1}; // the hot-start head is ready for this position
    std::atomic<qint64> bufferBytes{0};

    // GUI thread only: built on first need, kept for the voice's life.
    std::unique_ptr<TempoProcessor> tempo;

private:
    bool hasAudio_ = false;
    QString errorText_;
    int channels_ = 0;
    qint64 length_ = 0;
    mutable std::mutex planLock_;
    DecodePlan plan_;
    std::atomic<const void*> owner_{nullptr};
};
