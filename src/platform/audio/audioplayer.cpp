/*
 * Turns playback calls into two streams of work: commands sent to the mixer of the output in use,
 * and a decode plan handed to the worker that reads the file ahead. Both carry a generation
 * number, which is raised before the command goes out whenever the audio read ahead no longer
 * fits. Results come back through atomics on the shared voice, so the state seen by callers
 * combines local fields with what was last reported there. Command sequence numbers decide which
 * of the two gives the position.
 */
#include "platform/audio/audioplayer.h"

#include "common/logcategories.h"
#include "platform/audio/audioengine.h"
#include "platform/audio/mixer.h"
#include "platform/audio/tempoprocessor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {
// Floor of the meter scale, reached at a peak of 1e-8; it also stands in for a zero peak, whose
// logarithm is minus infinity.
constexpr double SilenceDb = -160.0;
}

AudioPlayer::AudioPlayer(const QString& path, QObject* parent) : AudioPlayer(path, AudioEngine::instance(), parent) {}

AudioPlayer::AudioPlayer(const QString& path, AudioEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine), voice_(engine.createVoice(path, this))
{}

AudioPlayer::~AudioPlayer()
{
    // A released player falls silent at once.
    pause();
    // Comes after pause(), whose Stop command and plan change still need voice_; the move leaves
    // it null.
    engine_.releaseVoice(std::move(voice_));
}

bool AudioPlayer::hasAudio() const
{
    return voice_->hasAudio();
}

QString AudioPlayer::errorText() const
{
    return voice_->errorText();
}

void AudioPlayer::prepareToPlay()
{
    prepareFrame(currentFrame());
}

void AudioPlayer::prepareToPlayFrom(double seconds)
{
    prepareFrame(toFrames(seconds));
}

void AudioPlayer::prepareFrame(qint64 at)
{
    if (!hasAudio())
        return;
    const int direction = rate_ < 0 ? -1 : 1;
    // Asking again for the same frame and direction leaves the plan alone and does not wake the
    // worker.
    if (plan_.headAt == at && plan_.headDirection == direction)
        return;
    plan_.headAt = at;
    plan_.headDirection = direction;
    changePlan(false);
}

bool AudioPlayer::isPrepared() const
{
    return hasAudio() && plan_.headAt >= 0 && voice_->preparedAt.load(std::memory_order_acquire) == plan_.headAt;
}

bool AudioPlayer::isPreparedFrom(double seconds) const
{
    return isPrepared() && plan_.headAt == toFrames(seconds);
}

void AudioPlayer::play()
{
    if (!hasAudio() || isPlaying())
        return;
    const qint64 at = currentFrame();
    // After stop() the worker may have dropped its blocks, so a fresh generation makes it read
    // again from the current frame.
    if (regenerate_) {
        ++plan_.generation;
        plan_.position = at;
        regenerate_ = false;
    }
    playing_ = true;
    // Kept apart from device_, so that commands for this play still reach its mixer after
    // setCurrentDevice() names another output.
    playingOn_ = device_;
    // Read before the Start command goes out: isPlaying() compares against this count, and a
    // finish counted in between would otherwise be missed.
    finishesAtStart_ = voice_->finishes.load(std::memory_order_acquire);
    refusalsAtStart_ = voice_->refusals.load(std::memory_order_relaxed);
    position_ = at;
    MixerCommand start;
    start.type = MixerCommand::Type::Start;
    start.position = at;
    start.gain = float(volume_);
    start.rate = rate_;
    start.tempo = voice_->tempo.get();
    start.loops = plan_.loops;
    start.segmentIn = plan_.segmentIn;
    start.segmentOut = plan_.segmentOut;
    start.rampIn = std::exchange(resumes_, false);
    send(start);
    positionSeq_ = seq_;
    plan_.playing = true;
    changePlan(false);
}

void AudioPlayer::pause()
{
    if (!playing_)
        return;
    // playing_ can still be set when the voice has already finished; then there is nothing to stop
    // or to fade back in.
    if (isPlaying()) {
        MixerCommand stop;
        stop.type = MixerCommand::Type::Stop;
        send(stop);
        resumes_ = true;
    }
    playing_ = false;
    plan_.playing = false;
    changePlan(false);
}

void AudioPlayer::stop()
{
    pause();
    if (!hasAudio())
        return;
    // A new generation lets the worker drop what it read ahead.
    ++plan_.generation;
    plan_.position = currentFrame();
    regenerate_ = true;
    changePlan(false);
}

bool AudioPlayer::isPlaying() const
{
    return playing_ && voice_->finishes.load(std::memory_order_acquire) == finishesAtStart_;
}

double AudioPlayer::currentTime() const
{
    return double(currentFrame()) / voice_->sampleRate;
}

qint64 AudioPlayer::currentFrame() const
{
    // Suppose a seek to frame 48000 was command 7: until the voice reports 7 or later, its
    // position predates the seek, and 48000 is returned instead.
    if (voice_->positionSeq.load(std::memory_order_acquire) >= positionSeq_)
        return voice_->position.load(std::memory_order_relaxed);
    return position_;
}

qint64 AudioPlayer::toFrames(double seconds) const
{
    // Infinity gives the end of the file; NaN and minus infinity give 0.
    if (!std::isfinite(seconds))
        return seconds > 0 ? voice_->lengthFrames() : 0;
    // At 48000 Hz, 1.5 s becomes frame 72000. Clamping while still a double keeps huge values from
    // overflowing the integer conversion.
    const double frames = std::round(seconds * voice_->sampleRate);
    return qint64(std::clamp(frames, 0.0, double(voice_->lengthFrames())));
}

void AudioPlayer::setCurrentTime(double seconds)
{
    if (!hasAudio())
        return;
    const qint64 frame = toFrames(seconds);
    const bool playing = isPlaying();
    resumes_ = false;
    // Seeking to where a stopped player already is keeps what it has read ahead.
    if (!playing && frame == currentFrame())
        return;
    ++plan_.generation;
    plan_.position = frame;
    regenerate_ = false;
    if (playing) {
        MixerCommand seek;
        seek.type = MixerCommand::Type::Seek;
        seek.position = frame;
        send(seek);
    } else {
        playing_ = false;
        // Uses up a number without sending a command, so that late reports from earlier commands
        // cannot replace the new position.
        ++seq_;
    }
    position_ = frame;
    positionSeq_ = seq_;
    changePlan(false);
}

double AudioPlayer::duration() const
{
    return double(voice_->lengthFrames()) / voice_->sampleRate;
}

int AudioPlayer::numberOfChannels() const
{
    return voice_->channels();
}

void AudioPlayer::setVolume(double v)
{
    volume_ = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    if (!isPlaying())
        return;
    MixerCommand gain;
    gain.type = MixerCommand::Type::Gain;
    gain.gain = float(volume_);
    send(gain);
}

double AudioPlayer::volume() const
{
    return volume_;
}

void AudioPlayer::setRate(double r)
{
    if (r == 0.0 || std::isnan(r))
        r = 1.0;
    // Only the magnitude is clamped, the sign survives: -3 becomes -2 and 0.2 becomes 0.5.
    const double wanted = std::copysign(std::clamp(std::fabs(r), 0.5, 2.0), r);
    if (wanted == rate_ || !hasAudio()) {
        rate_ = wanted;
        return;
    }
    const bool turns = (wanted < 0) != (rate_ < 0);
    rate_ = wanted;
    // Made at the first rate that needs it and then kept, because commands carry a raw pointer to
    // it.
    if (std::fabs(rate_) != 1.0 && !voice_->tempo)
        voice_->tempo = std::make_unique<TempoProcessor>(voice_->sampleRate);
    plan_.direction = rate_ < 0 ? -1 : 1;
    const bool playing = isPlaying();
    // Blocks read ahead run in the old direction, so a turn needs a new generation; a mere change
    // of speed keeps them.
    if (turns) {
        ++plan_.generation;
        plan_.position = currentFrame();
    }
    if (playing) {
        MixerCommand rate;
        rate.type = MixerCommand::Type::Rate;
        rate.rate = rate_;
        rate.tempo = voice_->tempo.get();
        send(rate);
    }
    changePlan(turns && playing);
}

double AudioPlayer::rate() const
{
    return rate_;
}

void AudioPlayer::setNumberOfLoops(int n)
{
    n = std::max(n, -1);
    if (n == plan_.loops)
        return;
    plan_.loops = n;
    changeLoops();
}

int AudioPlayer::numberOfLoops() const
{
    return plan_.loops;
}

void AudioPlayer::setSegment(double inPoint, double outPoint)
{
    // Compared and stored in frames, so a change that rounds to the same frames does nothing.
    // Without audio both ends are 0.
    const qint64 in = hasAudio() ? toFrames(inPoint) : 0;
    const qint64 out = outPoint > 0 && hasAudio() ? toFrames(outPoint) : 0;
    if (in == plan_.segmentIn && out == plan_.segmentOut)
        return;
    plan_.segmentIn = in;
    plan_.segmentOut = out;
    changeLoops();
}

void AudioPlayer::changeLoops()
{
    if (!hasAudio())
        return;
    const bool playing = isPlaying();
    if (playing) {
        // The worker reads the new loop from where the mixer is.
        ++plan_.generation;
        plan_.position = currentFrame();
        MixerCommand loops;
        loops.type = MixerCommand::Type::Loops;
        loops.loops = plan_.loops;
        loops.segmentIn = plan_.segmentIn;
        loops.segmentOut = plan_.segmentOut;
        send(loops);
    }
    changePlan(playing);
}

void AudioPlayer::updateMeters()
{
    // The exchange reads and clears in one step, so no peak written meanwhile is lost; zero bits
    // are 0.0f.
    for (int c = 0; c < 2; ++c)
        peaks_[c] = std::bit_cast<float>(voice_->peakBits[c].exchange(0, std::memory_order_relaxed));
}

double AudioPlayer::peakPowerForChannel(int channel) const
{
    if (channel < 0 || channel >= std::max(1, numberOfChannels()))
        return SilenceDb;
    // Only two peaks are kept, so channels past the second report the second's.
    const float peak = peaks_[std::min(channel, 1)];
    // A peak of 0.5 gives about -6 dB.
    return peak > 0.0f ? std::max(SilenceDb, 20.0 * std::log10(double(peak))) : SilenceDb;
}

bool AudioPlayer::setCurrentDevice(const QString& uid)
{
    if (!engine_.hasDevice(uid))
        return false;
    device_ = uid;
    // The device's output opens now, so that the first play is not late.
    engine_.mixerFor(uid);
    return true;
}

QString AudioPlayer::currentDevice() const
{
    return device_;
}

void AudioPlayer::send(MixerCommand command)
{
    command.voice = voice_.get();
    // Callers that set the position copy seq_ into positionSeq_ after this call, and raise the
    // generation before it.
    command.seq = ++seq_;
    command.generation = plan_.generation;
    engine_.send(engine_.mixerFor(playingOn_), command);
}

void AudioPlayer::changePlan(bool followPlayer)
{
    plan_.followPlayer = followPlayer;
    // The plan is set before the wake-up, so that the worker finds the new one.
    voice_->setPlan(plan_);
    engine_.wakeWorker();
}

void AudioPlayer::finishedOnEngine()
{
    // Drops a late notice: the player was paused since, or a newer play is already running.
    if (!playing_ || isPlaying())
        return;
    playing_ = false;
    plan_.playing = false;
    changePlan(false);
    const bool refused = voice_->refusals.load(std::memory_order_relaxed) != refusalsAtStart_;
    if (refused)
        qCWarning(audioLog).noquote() << "Could not play" << voice_->path << "- all" << Mixer::MaxVoices
                                      << "voices of its output are in use";
    // Emitted last, so that a slot calling play() does not have its new state overwritten here.
    emit finishedPlaying(!refused);
}
