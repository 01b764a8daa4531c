#pragma once

#include "platform/audio/mixercommand.h"

#include <QtGlobal>
#include <limits>

class Voice;
struct AudioBlock;
struct HeadBuffer;

// The real-time state of one player: where it plays, how loud and how fast.
// Touched only by the thread that owns the voice.
class VoicePlayback {
public:
    explicit VoicePlayback(Voice& voice) : voice_(voice) {}

    // A stop fades out over this long and a resume fades in: short enough
    // that nothing is heard late, long enough that no cut clicks.
    static constexpr int RampMilliseconds = 4;

    void start(const MixerCommand& command);
    // The play sounds on for the ramp, fading out, then ends without having
    // reached the end of the file.
    void stop();
    bool stopping() const { return stopping_; }
    void seek(const MixerCommand& command);
    void setGain(float gain) { targetGain_ = gain; }
    void setRate(const MixerCommand& command);
    void setLoops(const MixerCommand& command);

    // Adds the next frames to out; false once the play has ended.
    // scratch holds 2 x frames floats, feed 2 x TempoProcessor::MaxInputFrames.
    bool mix(float* out, int frames, float* scratch, float* feed);
    bool starved() const { return starved_; }
    void publishPosition();

private:
    void adoptHead();
    void restartTempo();
    void followGeneration(quint32 generation);
    bool tempoActive() const;
    bool segmentActive() const;
    qint64 endFrame() const;
    qint64 startFrame() const;
    qint64 backwardTop() const;
    bool atEnd() const;
    bool wrap();
    qint64 room() const;
    int readSource(float* out, int frames);
    int renderTempo(float* out, int frames, float* feed);
    qint64 fileFramesInTempo() const;
    qint64 tailLeft() const;
    int copyFromHead(float* out, int frames);
    int copyFromBlocks(float* out, int frames);
    int copyFrames(const float* samples, qint64 first, float* out, int frames);
    int copyHeadFrames(const HeadBuffer& head, qint64 first, float* out, int frames);
    AudioBlock* frontBlock();
    void mixGain(float* out, const float* samples, int made, int frames);
    int rampFrames() const;

    Voice& voice_;
    qint64 position_ = 0;
    quint32 generation_ = 0;
    quint32 pass_ = 0;
    int direction_ = 1;
    double rate_ = 1.0;
    TempoProcessor* tempo_ = nullptr;
    int loopSetting_ = 0;
    int loopsLeft_ = 0;
    qint64 segmentIn_ = 0, segmentOut_ = 0;
    qint64 endOfFile_ = std::numeric_limits<qint64>::max();
    float gain_ = 1.0f, targetGain_ = 1.0f;
    float envelope_ = 1.0f, envelopeStep_ = 0.0f; // the ramp's level, per frame
    int rampLeft_ = 0; // frames of the stop's ramp still to sound
    bool stopping_ = false;
    bool sourceDone_ = false;
    bool ended_ = false;
    bool starved_ = false;
    qint64 silenceFed_ = 0;
};
