/*
 * Wraps a SoundTouch processor for interleaved stereo floats: put() feeds it, receive() takes what
 * is ready, and two counts tell how much is still inside. The constructor runs silence through it
 * at tempo 0.5 and 2.0 before first use.
 */
#include "platform/audio/tempoprocessor.h"

#include <soundtouch/SoundTouch.h>
#include <vector>

TempoProcessor::TempoProcessor(int sampleRate) : touch_(std::make_unique<soundtouch::SoundTouch>())
{
    touch_->setChannels(2);
    touch_->setSampleRate(unsigned(sampleRate));
    touch_->setSetting(SETTING_USE_QUICKSEEK, 1);
    // The buffers grow to what the slowest and the fastest tempo need, once.
    warm(0.5);
    warm(2.0);
    // Drops the silence left over. The tempo is put back next because warm() sets it past tempo_,
    // which still holds 1.0.
    clear();
    touch_->setTempo(tempo_);
}

TempoProcessor::~TempoProcessor() = default;

void TempoProcessor::warm(double tempo)
{
    touch_->setTempo(tempo);
    std::vector<float> silence(2 * MaxInputFrames, 0.0f);
    std::vector<float> out(2 * 4 * MaxInputFrames);
    // 24 rounds of 512 frames are 12288 per tempo, drained after each put.
    for (int round = 0; round < 24; ++round) {
        touch_->putSamples(silence.data(), MaxInputFrames);
        while (touch_->receiveSamples(out.data(), 4 * MaxInputFrames) > 0) {
        }
    }
}

void TempoProcessor::setTempo(double tempo)
{
    if (tempo == tempo_)
        return;
    tempo_ = tempo;
    touch_->setTempo(tempo);
}

void TempoProcessor::put(const float* frames, int count)
{
    touch_->putSamples(frames, unsigned(count));
}

int TempoProcessor::receive(float* out, int maxFrames)
{
    return int(touch_->receiveSamples(out, unsigned(maxFrames)));
}

int TempoProcessor::available() const
{
    return int(touch_->numSamples());
}

int TempoProcessor::unprocessed() const
{
    return int(touch_->numUnprocessedSamples());
}

void TempoProcessor::clear()
{
    touch_->clear();
}
