/*
 * Carries player commands from the GUI thread into the mix and reports back the voices that end.
 * Commands go through a queue and count only once committed; a render call applies the committed
 * ones, then mixes the active voices chunk by chunk. A voice is owned by this mixer while it is in
 * the active list, and is given up when it ends, or when it is fading out and its place is needed.
 * Whatever touches the active list first takes the busy flag, and gives up instead of waiting when
 * it is held.
 */
#include "platform/audio/mixer.h"

#include "platform/audio/tempoprocessor.h"
#include "platform/audio/voice.h"

#include <algorithm>

// Both work buffers get their full size here, two floats a frame, so that mixing need not
// allocate.
Mixer::Mixer(std::atomic<bool>& decoderWanted)
    : scratch_(2 * ChunkFrames), feed_(2 * TempoProcessor::MaxInputFrames), decoderWanted_(decoderWanted)
{}

void Mixer::push(const MixerCommand& command)
{
    // Once one command waits in the backlog, later ones must line up behind it even if the queue
    // has room again; otherwise a stop could overtake its start.
    if (!backlogged() && commands_.push(command))
        ++queued_;
    else
        backlog_.push_back(command);
    ++pushed_;
    started_ = started_ || command.type == MixerCommand::Type::Start;
}

void Mixer::commit()
{
    // Counts only what the queue took: with ten waiting and room for four, four are committed and
    // six stay for a later call.
    for (; backlogged() && commands_.push(backlog_.front()); ++queued_)
        backlog_.pop_front();
    // Pairs with the acquire load in processCommands: a renderer that sees the new count also sees
    // the commands below it.
    committed_.store(queued_, std::memory_order_release);
}

void Mixer::render(float* out, int frames)
{
    if (busy_.test_and_set(std::memory_order_acquire)) {
        std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    processCommands();
    // A start held back for a voice still playing elsewhere is not silence:
    // an output resting on silence would never take it up.
    const bool silent = count_ == 0
                        && applied_.load(std::memory_order_relaxed) == committed_.load(std::memory_order_acquire);
    // The scratch buffer holds one chunk, so 2500 frames are mixed as 1024, 1024 and 452.
    for (int done = 0; done < frames;) {
        const int chunk = std::min(ChunkFrames, frames - done);
        std::fill(out + 2 * done, out + 2 * (done + chunk), 0.0f);
        mixChunk(out + 2 * done, chunk);
        done += chunk;
    }
    silentFrames_.store(silent ? silentFrames_.load(std::memory_order_relaxed) + frames : 0, std::memory_order_relaxed);
    busy_.clear(std::memory_order_release);
}

bool Mixer::renderStartsOver(float* mix, int frames)
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return false;
    // Noted before the commands run, as they may add voices to the list.
    std::array<Voice*, MaxVoices> played;
    const int playedCount = count_;
    std::copy_n(active_.begin(), count_, played.begin());
    processCommands();
    // Only the new voices are mixed; the others are already in `mix` and go
    // on after it in the next render.
    std::array<Voice*, MaxVoices> aside;
    const int asideCount = setAsidePlayed(played, playedCount, aside);
    // Read before mixing: a short voice may end within the loop and leave the count at zero
    // although it was heard.
    const bool started = count_ > 0;
    for (int done = 0; done < frames && count_ > 0;) {
        const int chunk = std::min(ChunkFrames, frames - done);
        mixChunk(mix + 2 * done, chunk);
        done += chunk;
    }
    // With A and B playing and C started, only C is mixed here, and the list ends up as C, A, B.
    for (int i = 0; i < asideCount; ++i)
        active_[size_t(count_++)] = aside[size_t(i)];
    if (started)
        silentFrames_.store(0, std::memory_order_relaxed);
    busy_.clear(std::memory_order_release);
    return started;
}

// Moves the voices that were in `played` out of the active list into `aside`.
int Mixer::setAsidePlayed(const std::array<Voice*, MaxVoices>& played, int playedCount, std::array<Voice*, MaxVoices>& aside)
{
    int asideCount = 0;
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        Voice* voice = active_[size_t(i)];
        const bool wasPlaying = std::find(played.begin(), played.begin() + playedCount, voice) != played.begin() + playedCount;
        if (wasPlaying)
            aside[size_t(asideCount++)] = voice;
        else
            active_[size_t(kept++)] = voice;
    }
    count_ = kept;
    return asideCount;
}

void Mixer::applyCommands()
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return;
    processCommands();
    busy_.clear(std::memory_order_release);
}

void Mixer::processCommands()
{
    quint64 done = applied_.load(std::memory_order_relaxed);
    const quint64 until = committed_.load(std::memory_order_acquire);
    // The starts of one batch sound together: all in this period, or all in a later one.
    if (done == until || !startsCanOwn(until - done))
        return;
    for (; done < until; ++done) {
        // Only peeked at, so that a start that cannot own its voice yet stays at the front and is
        // tried again.
        MixerCommand* command = commands_.peek();
        // A voice still held elsewhere (its pause not yet applied there) starts next period.
        if (!command || !apply(*command))
            return;
        commands_.pop();
        // Published after the command has taken effect: DecoderWorker compares this count with its
        // marks before it frees a retired voice.
        applied_.store(done + 1, std::memory_order_release);
    }
}

// Looks through the whole batch before anything is applied: one start whose voice is owned
// elsewhere holds back even a gain change queued ahead of it.
bool Mixer::startsCanOwn(quint64 count)
{
    for (quint64 i = 0; i < count; ++i) {
        const MixerCommand* command = commands_.peekAt(size_t(i));
        if (!command)
            return true;
        const Voice* voice = command->voice;
        if (command->type == MixerCommand::Type::Start && find(voice) < 0 && voice->owned())
            return false;
    }
    return true;
}

bool Mixer::apply(const MixerCommand& command)
{
    if (command.type == MixerCommand::Type::Start)
        return startVoice(command);
    const int index = find(command.voice);
    // The voice is not active here, perhaps because it has ended. The command counts as applied,
    // or it would block those behind it.
    if (index < 0)
        return true;
    VoicePlayback& playback = command.voice->playback;
    switch (command.type) {
    case MixerCommand::Type::Stop:
        // The voice stays in the list to fade out; mixChunk or makeRoom removes it.
        playback.stop();
        break;
    case MixerCommand::Type::Seek:
        playback.seek(command);
        break;
    case MixerCommand::Type::Gain:
        playback.setGain(command.gain);
        break;
    case MixerCommand::Type::Rate:
        playback.setRate(command);
        break;
    case MixerCommand::Type::Loops:
        playback.setLoops(command);
        break;
    case MixerCommand::Type::Start:
        break;
    }
    return true;
}

bool Mixer::startVoice(const MixerCommand& command)
{
    Voice* voice = command.voice;
    // A voice already active restarts in its place, without a second slot or a new claim of
    // ownership.
    if (find(voice) < 0) {
        if (count_ == MaxVoices && !makeRoom()) {
            refuse(voice);
            return true;
        }
        if (!voice->tryOwn(this))
            return false;
        active_[size_t(count_++)] = voice;
    }
    voice->playback.start(command);
    return true;
}

// A voice fading out after its stop gives way to a start.
bool Mixer::makeRoom()
{
    for (int i = 0; i < count_; ++i) {
        Voice* voice = active_[size_t(i)];
        if (voice->playback.stopping()) {
            removeVoice(i);
            voice->disown();
            return true;
        }
    }
    return false;
}

// The player hears of it as of an end, and tells it apart by the count.
void Mixer::refuse(Voice* voice)
{
    voice->refusals.fetch_add(1, std::memory_order_relaxed);
    voice->finishes.fetch_add(1, std::memory_order_release);
    finished_.push(voice->id);
}

void Mixer::endRamps()
{
    if (busy_.test_and_set(std::memory_order_acquire))
        return;
    while (makeRoom()) {
    }
    busy_.clear(std::memory_order_release);
}

void Mixer::removeVoice(int index)
{
    // The last voice fills the gap, so order is not kept: removing B from A, B, C, D leaves A, D,
    // C.
    active_[size_t(index)] = active_[size_t(--count_)];
}

int Mixer::find(const Voice* voice) const
{
    for (int i = 0; i < count_; ++i)
        if (active_[size_t(i)] == voice)
            return i;
    return -1;
}

void Mixer::mixChunk(float* out, int frames)
{
    bool starved = false;
    // Runs backwards because removeVoice moves the last voice into the gap: that one has been
    // mixed already, whereas a forward loop would skip it.
    for (int i = count_ - 1; i >= 0; --i) {
        Voice* voice = active_[size_t(i)];
        const bool goesOn = voice->playback.mix(out, frames, scratch_.data(), feed_.data());
        starved = starved || voice->playback.starved();
        if (voice->ring.count() < LowWater)
            decoderWanted_.store(true, std::memory_order_release);
        if (goesOn)
            continue;
        removeVoice(i);
        // A play stopped, faded out, is not one that reached its end.
        if (!voice->playback.stopping()) {
            voice->finishes.fetch_add(1, std::memory_order_release);
            finished_.push(voice->id);
        }
        // Comes last: once disowned, the voice may be taken by another mixer or freed by the
        // worker.
        voice->disown();
    }
    // Counts one for the chunk, however many voices ran short in it.
    if (starved)
        underruns_.fetch_add(1, std::memory_order_relaxed);
}
