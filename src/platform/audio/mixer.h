#pragma once

#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/mixercommand.h"
#include "platform/audio/spscqueue.h"

#include <array>
#include <atomic>
#include <deque>
#include <utility>
#include <vector>

class Voice;

// Mixes the playing voices of one output device. The GUI thread pushes
// commands; the backend's real-time thread renders. Rendering never blocks,
// locks or allocates.
class Mixer : public AudioRenderer {
public:
    static constexpr int MaxVoices = 256;
    static constexpr int ChunkFrames = 1024;
    // Blocks read ahead below which a playing voice wants the decoder.
    static constexpr int LowWater = 6;

    explicit Mixer(std::atomic<bool>& decoderWanted);

    // GUI thread. A pushed command waits for commit(), so that the commands
    // of one event start in one period. Never refused: what the queue cannot
    // take yet waits behind it, in order, for a later commit().
    void push(const MixerCommand& command);
    void commit();
    // GUI thread: commands wait for room in the queue.
    bool backlogged() const { return !backlog_.empty(); }
    // GUI thread: a start was pushed since the last call (or still waits behind the queue).
    bool takeStarted() { return std::exchange(started_, started_ && backlogged()); }
    quint64 pushed() const { return pushed_; }
    quint64 applied() const { return applied_.load(std::memory_order_acquire); }

    void render(float* interleavedStereo, int frames) override;
    qint64 silentFrames() const override { return silentFrames_.load(std::memory_order_relaxed); }
    bool renderStartsOver(float* mix, int frames) override;
    // For the offline backend: applies what is queued without rendering, so a
    // voice paused here is free to play on another device.
    void applyCommands();
    // Of a mixer nothing renders (one the offline backend leaves out, or a
    // detached one): the voices fading out after a stop fall silent at once.
    void endRamps();

    // One consumer thread: ids of voices whose play ended, at the end of
    // their file or refused for want of a free voice (Voice::refusals).
    bool takeFinished(quint64& voiceId) { return finished_.pop(voiceId); }
    quint64 underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    void processCommands();
    bool startsCanOwn(quint64 count);
    bool apply(const MixerCommand& command);
    bool startVoice(const MixerCommand& command);
    bool makeRoom();
    void refuse(Voice* voice);
    void removeVoice(int index);
    int find(const Voice* voice) const;
    void mixChunk(float* out, int frames);
    int setAsidePlayed(const std::array<Voice*, MaxVoices>& played, int playedCount, std::array<Voice*, MaxVoices>& aside);

    SpscQueue<MixerCommand, 4096> commands_;
    SpscQueue<quint64, 4096> finished_;
    std::array<Voice*, MaxVoices> active_{};
    int count_ = 0;
    std::vector<float> scratch_;
    std::vector<float> feed_;
    std::atomic_flag busy_;
    std::atomic<quint64> applied_{0};
    std::atomic<quint64> committed_{0};
    std::atomic<qint64> silentFrames_{0};
    bool started_ = false;
    std::atomic<quint64> underruns_{0};
    quint64 pushed_ = 0; // accepted, in the queue or behind it
    quint64 queued_ = 0; // put in the queue
    std::deque<MixerCommand> backlog_; // GUI thread
    std::atomic<bool>& decoderWanted_;
};
