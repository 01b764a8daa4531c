#pragma once

#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/offlineoutputbackend.h"
#include "support/wavwriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// An engine on the offline backend per test, with sound files written on demand.
class OfflineAudioTest : public ::testing::Test {
protected:
    static constexpr int Rate = 48000;
    static constexpr int Period = 256;

    QString path(const QString& name) const { return dir_.filePath(name); }

    QString writeCounter(const QString& name, int frames, int channels = 2)
    {
        WavWriter::write(path(name), Rate, channels, WavWriter::counter(channels, frames));
        return path(name);
    }

    QString writeSine(const QString& name, int frames, double frequency, double amplitude, int channels = 2)
    {
        WavWriter::write(path(name), Rate, channels, WavWriter::sine(Rate, channels, frames, frequency, amplitude));
        return path(name);
    }

    std::unique_ptr<AudioPlayer> open(const QString& file) { return std::make_unique<AudioPlayer>(file, engine); }

    // Renders and then runs the queued end-of-file calls, as the event loop would.
    std::vector<float> render(int frames, const QString& device = QString())
    {
        std::vector<float> out(2 * size_t(frames));
        engine.renderOffline(device, out.data(), frames);
        QCoreApplication::sendPostedEvents();
        return out;
    }

    // The file frame each rendered left sample came from (-1 for silence).
    static std::vector<int> counterFrames(const std::vector<float>& out)
    {
        std::vector<int> frames;
        for (size_t i = 0; i < out.size(); i += 2)
            frames.push_back(WavWriter::counterFrame(out[i]));
        return frames;
    }

    AudioEngine engine{std::make_unique<OfflineOutputBackend>(Rate), Period};

private:
    QTemporaryDir dir_;
};
