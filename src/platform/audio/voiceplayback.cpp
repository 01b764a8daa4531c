/*
 * Plays one voice for a mixer: turns its position, rate, loops and gain into stereo frames added
 * to the output. Commands set the state; mix() then reads source frames from the head or, where
 * that does not reach, from the ring's blocks, passes them through the tempo processor when one is
 * in use, and applies gain and ramp. position_ is where reading goes on and moves as frames are
 * copied; generation_ and pass_ must match a block's before it is played. endOfFile_ only falls,
 * as heads and blocks report the end.
 */
#include "platform/audio/voiceplayback.h"

#include "platform/audio/tempoprocessor.h"
#include "platform/audio/voice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Bounds the work of one call, and keeps an endless loop over an empty range from spinning.
constexpr int MaxWrapsPerPeriod = 16;
// Silence fed after the last frame so that the tempo processor gives out its tail.
constexpr qint64 MaxTailSilence = 16384;

void raisePeak(std::atomic<quint32>& bits, float peak)
{
    const quint32 wanted = std::bit_cast<quint32>(peak);
    quint32 seen = bits.load(std::memory_order_relaxed);
    while (wanted > seen && !bits.compare_exchange_weak(seen, wanted, std::memory_order_relaxed)) {
    }
}

} // namespace

void VoicePlayback::start(const MixerCommand& command)
{
    // A resume in the same generation keeps its pass, so that blocks already read for it still
    // match in frontBlock().
    if (command.generation != generation_)
        pass_ = 0;
    generation_ = command.generation;
    position_ = command.position;
    rate_ = command.rate;
    direction_ = rate_ < 0 ? -1 : 1;
    tempo_ = command.tempo;
    loopSetting_ = loopsLeft_ = command.loops;
    segmentIn_ = command.segmentIn;
    segmentOut_ = command.segmentOut;
    gain_ = targetGain_ = command.gain;
    // A resume that catches its own fade-out turns back from where the fade is.
    envelope_ = command.rampIn ? (stopping_ ? envelope_ : 0.0f) : 1.0f;
    envelopeStep_ = command.rampIn ? 1.0f / float(rampFrames()) : 0.0f;
    stopping_ = false;
    adoptHead();
    restartTempo();
    voice_.position.store(position_, std::memory_order_relaxed);
    voice_.positionGeneration.store(generation_, std::memory_order_relaxed);
    // Released last: a reader that acquires the new seq finds this position and generation, or
    // later ones.
    voice_.positionSeq.store(command.seq, std::memory_order_release);
}

void VoicePlayback::stop()
{
    if (stopping_)
        return;
    // At 48 kHz a full ramp is 192 frames: from an envelope of 0.5 it takes 96, and each step is
    // -0.5 / 96, the same slope of 1/192. The minimum of 1 keeps the division valid when the
    // envelope is already 0.
    stopping_ = true;
    // Down from where a ramp in has got to, at the same slope.
    rampLeft_ = std::max(1, int(std::ceil(envelope_ * float(rampFrames()))));
    envelopeStep_ = -envelope_ / float(rampLeft_);
}

int VoicePlayback::rampFrames() const
{
    return std::max(1, voice_.sampleRate * RampMilliseconds / 1000);
}

void VoicePlayback::seek(const MixerCommand& command)
{
    generation_ = command.generation;
    pass_ = 0;
    position_ = command.position;
    loopsLeft_ = loopSetting_;
    restartTempo();
    voice_.position.store(position_, std::memory_order_relaxed);
    voice_.positionGeneration.store(generation_, std::memory_order_relaxed);
    voice_.positionSeq.store(command.seq, std::memory_order_release);
}

void VoicePlayback::setRate(const MixerCommand& command)
{
    const bool wasTempo = tempoActive();
    rate_ = command.rate;
    direction_ = rate_ < 0 ? -1 : 1;
    tempo_ = command.tempo;
    followGeneration(command.generation);
    if (tempoActive() && (!wasTempo || command.generation != generation_))
        restartTempo();
    if (tempo_)
        tempo_->setTempo(std::fabs(rate_));
}

void VoicePlayback::setLoops(const MixerCommand& command)
{
    loopSetting_ = loopsLeft_ = command.loops;
    segmentIn_ = command.segmentIn;
    segmentOut_ = command.segmentOut;
    followGeneration(command.generation);
}

// Takes on a new generation without moving: position_ stays, and blocks of the old one are dropped
// as frontBlock() meets them.
void VoicePlayback::followGeneration(quint32 generation)
{
    if (generation == generation_)
        return;
    generation_ = generation;
    pass_ = 0;
    voice_.positionGeneration.store(generation_, std::memory_order_release);
}

void VoicePlayback::restartTempo()
{
    sourceDone_ = ended_ = false;
    silenceFed_ = 0;
    if (tempo_) {
        tempo_->clear();
        tempo_->setTempo(std::fabs(rate_));
    }
}

bool VoicePlayback::tempoActive() const
{
    return tempo_ && std::fabs(rate_) != 1.0;
}

// Tests the setting, not the loops left, so that the last pass still ends at segmentOut_ instead
// of running on into the file.
bool VoicePlayback::segmentActive() const
{
    return loopSetting_ != 0 && segmentOut_ > segmentIn_;
}

qint64 VoicePlayback::endFrame() const
{
    return segmentActive() ? std::min(segmentOut_, endOfFile_) : endOfFile_;
}

qint64 VoicePlayback::startFrame() const
{
    return segmentActive() ? segmentIn_ : 0;
}

// Backward play needs a finite place to start from, so the voice's length serves while endOfFile_
// is still at its maximum.
qint64 VoicePlayback::backwardTop() const
{
    const qint64 length = std::min(voice_.lengthFrames(), endOfFile_);
    return segmentActive() ? std::min(segmentOut_, length) : length;
}

bool VoicePlayback::atEnd() const
{
    return direction_ > 0 ? position_ >= endFrame() : position_ <= startFrame();
}

qint64 VoicePlayback::room() const
{
    return direction_ > 0 ? endFrame() - position_ : position_ - startFrame();
}

// A count of 2 gives three passes: 2 and 1 are used up, and at 0 the play ends. A negative count
// is left as it is and loops for ever. The new pass_ tells blocks of this round from those of the
// last, which may hold the same frames.
bool VoicePlayback::wrap()
{
    if (loopsLeft_ == 0)
        return false;
    if (loopsLeft_ > 0)
        --loopsLeft_;
    ++pass_;
    position_ = direction_ > 0 ? startFrame() : backwardTop();
    return true;
}

// The old head goes back to the worker through outgoingHead, so that nothing is freed on this
// thread. While that slot is still full the fresh head waits for a later call; overwriting the
// slot would leak a head.
void VoicePlayback::adoptHead()
{
    if (voice_.outgoingHead.load(std::memory_order_acquire))
        return;
    HeadBuffer* fresh = voice_.incomingHead.exchange(nullptr, std::memory_order_acq_rel);
    if (!fresh)
        return;
    voice_.outgoingHead.store(voice_.head, std::memory_order_release);
    voice_.head = fresh;
}

bool VoicePlayback::mix(float* out, int frames, float* scratch, float* feed)
{
    adoptHead();
    if (voice_.head && voice_.head->endOfFile)
        endOfFile_ = std::min(endOfFile_, voice_.head->end());
    starved_ = false;
    if (stopping_)
        frames = std::min(frames, rampLeft_);
    const int made = tempoActive() ? renderTempo(scratch, frames, feed) : readSource(scratch, frames);
    mixGain(out, scratch, made, frames);
    publishPosition();
    const bool goesOn = tempoActive() ? !ended_ : !sourceDone_;
    if (!stopping_)
        return goesOn;
    rampLeft_ -= frames;
    return goesOn && rampLeft_ > 0 && made == frames;
}

// position_ runs ahead of what has been handed out by what the processor holds. With 500 frames
// unprocessed and 400 ready at tempo 2, that is 500 + 400 * 2 = 1300 file frames: a position of
// 10000 is published as 8700 forward and 11300 backward.
void VoicePlayback::publishPosition()
{
    qint64 at = position_;
    if (tempoActive() && !ended_) {
        const qint64 tail = sourceDone_ ? tailLeft() : tempo_->available();
        const double pending = double(fileFramesInTempo())
                               + double(std::min<qint64>(tail, tempo_->available())) * tempo_->tempo();
        at -= direction_ * qint64(pending);
    }
    at = std::clamp<qint64>(at, 0, std::max<qint64>(0, std::min(voice_.lengthFrames(), endOfFile_)));
    voice_.position.store(at, std::memory_order_relaxed);
    voice_.positionGeneration.store(generation_, std::memory_order_relaxed);
}

int VoicePlayback::readSource(float* out, int frames)
{
    int done = 0;
    for (int wraps = 0; done < frames && !sourceDone_;) {
        if (atEnd()) {
            // A segment shorter than a period goes on in the next one.
            if (wraps++ == MaxWrapsPerPeriod)
                break;
            sourceDone_ = !wrap();
            continue;
        }
        const int want = int(std::min<qint64>(frames - done, room()));
        int got = copyFromHead(out + 2 * done, want);
        if (got == 0)
            got = copyFromBlocks(out + 2 * done, want);
        // frontBlock() may have lowered the end or moved position_ up to it without giving a
        // frame; that is an end to wrap at, not a starved ring.
        if (got == 0 && !atEnd()) {
            starved_ = true;
            break;
        }
        done += got;
    }
    return done;
}

// Takes finished frames first and feeds the processor only when they fall short. Once the source
// is done it feeds silence, at most 32 puts of 512 frames, and asks only for what tailLeft() still
// counts as the file's sound. The 64 rounds bound the work of one call.
int VoicePlayback::renderTempo(float* out, int frames, float* feed)
{
    int done = 0;
    for (int rounds = 0; done < frames && !ended_ && rounds < 64; ++rounds) {
        int wanted = frames - done;
        if (sourceDone_) {
            const qint64 left = tailLeft();
            ended_ = left == 0 || silenceFed_ >= MaxTailSilence;
            wanted = int(std::min<qint64>(wanted, left));
        }
        const int got = ended_ ? 0 : tempo_->receive(out + 2 * done, wanted);
        done += got;
        if (ended_ || got == wanted)
            continue;
        if (sourceDone_) {
            // Silence pushes the last frames of the file through the processor.
            std::fill(feed, feed + 2 * TempoProcessor::MaxInputFrames, 0.0f);
            tempo_->put(feed, TempoProcessor::MaxInputFrames);
            silenceFed_ += TempoProcessor::MaxInputFrames;
            continue;
        }
        const int read = readSource(feed, TempoProcessor::MaxInputFrames);
        if (read > 0)
            tempo_->put(feed, read);
        else if (!sourceDone_)
            break;
    }
    return done;
}

// File frames go in before the silence, so 700 unprocessed with 512 of silence fed leaves 188 of
// the file; with less unprocessed than fed, none are left.
qint64 VoicePlayback::fileFramesInTempo() const
{
    return std::max<qint64>(0, tempo_->unprocessed() - silenceFed_);
}

qint64 VoicePlayback::tailLeft() const
{
    // The silence fed sits behind the file's frames: first in the input, then in the output.
    if (fileFramesInTempo() > 0)
        return std::numeric_limits<qint64>::max();
    // With 1024 frames of silence fed and 600 unprocessed, 424 have gone through; at tempo 2 they
    // make 212 output frames, so of 300 available 88 are the file's.
    const qint64 silenceProcessed = silenceFed_ - std::min<qint64>(silenceFed_, tempo_->unprocessed());
    return std::max<qint64>(0, tempo_->available() - qint64(double(silenceProcessed) / tempo_->tempo()));
}

namespace {

float sampleValue(float sample)
{
    return sample;
}

float sampleValue(qint16 sample)
{
    return HeadBuffer::toFloat(sample);
}

// Frames from `first` on (forward) or before `first` (backward, reversed),
// to interleaved stereo; a frame of one channel gives both sides.
template <typename Sample>
void copySamples(const Sample* samples, int channels, qint64 first, float* out, int frames, int direction)
{
    for (int i = 0; i < frames; ++i) {
        // Backward, `first` is the boundary above the frame: from 100, frames 99, 98 and so on are
        // read.
        const Sample* frame = samples + channels * (direction > 0 ? first + i : first - 1 - i);
        out[2 * i] = sampleValue(frame[0]);
        out[2 * i + 1] = sampleValue(frame[channels - 1]);
    }
}

} // namespace

int VoicePlayback::copyFrames(const float* samples, qint64 first, float* out, int frames)
{
    if (direction_ > 0)
        std::memcpy(out, samples + 2 * first, sizeof(float) * 2 * size_t(frames));
    else
        copySamples(samples, 2, first, out, frames, direction_);
    position_ += direction_ * frames;
    return frames;
}

int VoicePlayback::copyHeadFrames(const HeadBuffer& head, qint64 first, float* out, int frames)
{
    copySamples(head.samples.data(), head.channels, first, out, frames, direction_);
    position_ += direction_ * frames;
    return frames;
}

int VoicePlayback::copyFromHead(float* out, int frames)
{
    const HeadBuffer* head = voice_.head;
    if (!head)
        return 0;
    // Forward, the frame at the position plays; backward, the one below it. In a head of frames 0
    // to 23999, position 24000 is therefore outside going forward and inside going backward.
    const qint64 at = position_ - head->start;
    if (direction_ > 0) {
        if (at < 0 || at >= head->frames)
            return 0;
        return copyHeadFrames(*head, at, out, int(std::min<qint64>(frames, head->frames - at)));
    }
    if (at <= 0 || at > head->frames)
        return 0;
    return copyHeadFrames(*head, at, out, int(std::min<qint64>(frames, at)));
}

int VoicePlayback::copyFromBlocks(float* out, int frames)
{
    AudioBlock* block = frontBlock();
    if (!block)
        return 0;
    const qint64 at = position_ - block->start;
    const int count = int(std::min<qint64>(frames, direction_ > 0 ? block->frames - at : at));
    copyFrames(block->samples.data(), at, out, count);
    if (direction_ > 0 ? position_ >= block->end() : position_ <= block->start)
        voice_.ring.release();
    return count;
}

AudioBlock* VoicePlayback::frontBlock()
{
    while (AudioBlock* block = voice_.ring.readable()) {
        // The signed difference below keeps the order right when the generation counter wraps
        // round: 1 counts as later than 4294967295.
        if (block->generation != generation_ || block->pass < pass_) {
            // What was read for the play after this one stays for it.
            if (stopping_ && qint32(block->generation - generation_) > 0)
                return nullptr;
            voice_.ring.release();
            continue;
        }
        // Read before the pass check: a block of a later pass can still tell this pass where the
        // file ends.
        if (block->endOfFile)
            endOfFile_ = std::min(endOfFile_, block->end());
        if (block->pass > pass_)
            return nullptr;
        const bool behind = direction_ > 0 ? block->end() <= position_ : block->start >= position_;
        if (behind || block->frames == 0) {
            voice_.ring.release();
            continue;
        }
        // The worker left out frames it expected the head to give: go on after them.
        if (direction_ > 0 && block->start > position_)
            position_ = block->start;
        if (direction_ < 0 && block->end() < position_)
            position_ = block->end();
        return block;
    }
    return nullptr;
}

namespace {

// Adds gainAt(i) * samples to out; returns the peaks' magnitudes as their
// bits, which order as the magnitudes do and compare in vector registers.
template <typename GainAt>
std::pair<quint32, quint32> addScaled(float* out, const float* samples, int frames, GainAt gainAt)
{
    quint32 peakLeft = 0, peakRight = 0;
    for (int i = 0; i < frames; ++i) {
        const float gain = gainAt(i);
        const float left = samples[2 * i] * gain;
        const float right = samples[2 * i + 1] * gain;
        out[2 * i] += left;
        out[2 * i + 1] += right;
        peakLeft = std::max(peakLeft, std::bit_cast<quint32>(left) & 0x7fffffffu);
        peakRight = std::max(peakRight, std::bit_cast<quint32>(right) & 0x7fffffffu);
    }
    return {peakLeft, peakRight};
}

} // namespace

void VoicePlayback::mixGain(float* out, const float* samples, int made, int frames)
{
    // In locals: a member might alias `out`, and one reloaded every frame
    // keeps the loop from being vectorised.
    const float from = gain_;
    // Spread over the frames asked for, of which there must be at least one, even when fewer were
    // made. Frame i takes i + 1 steps, so the last one lands on the target.
    const float step = (targetGain_ - from) / float(frames);
    // After a ramp in the step stays set; the clamp holds the envelope at 1, and the test below
    // sees that as steady.
    const float envelopeStep = envelopeStep_;
    float envelope = envelope_;
    // At a steady gain, as nearly always, every frame has the same factor.
    const bool steady = step == 0.0f && std::clamp(envelope + envelopeStep, 0.0f, 1.0f) == envelope;
    std::pair<quint32, quint32> peaks;
    if (steady)
        peaks = addScaled(out, samples, made, [gain = from * envelope](int) { return gain; });
    else
        peaks = addScaled(out, samples, made, [&](int i) {
            envelope = std::clamp(envelope + envelopeStep, 0.0f, 1.0f);
            return (from + step * float(i + 1)) * envelope;
        });
    envelope_ = envelope;
    gain_ = targetGain_;
    raisePeak(voice_.peakBits[0], std::bit_cast<float>(peaks.first));
    raisePeak(voice_.peakBits[1], std::bit_cast<float>(peaks.second));
}
