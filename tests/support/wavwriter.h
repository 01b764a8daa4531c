#pragma once

#include <QDataStream>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Writes 16-bit PCM WAV files for audio tests, and the signals they play.
class WavWriter {
public:
    static bool write(const QString& path, int sampleRate, int channels, const std::vector<float>& interleaved)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        const quint32 dataBytes = quint32(interleaved.size() * 2);
        out.writeRawData("RIFF", 4);
        out << quint32(36 + dataBytes);
        out.writeRawData("WAVEfmt ", 8);
        out << quint32(16) << quint16(1) << quint16(channels) << quint32(sampleRate)
            << quint32(sampleRate * channels * 2) << quint16(channels * 2) << quint16(16);
        out.writeRawData("data", 4);
        out << dataBytes;
        for (float sample : interleaved)
            out << qint16(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
        return out.status() == QDataStream::Ok;
    }

    static std::vector<float> sine(int sampleRate, int channels, int frames, double frequency, double amplitude)
    {
        std::vector<float> samples(size_t(frames) * size_t(channels));
        for (int i = 0; i < frames; ++i) {
            const float value = float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
            for (int c = 0; c < channels; ++c)
                samples[size_t(i) * size_t(channels) + size_t(c)] = value;
        }
        return samples;
    }

    // Frame k holds counterValue(k) on every channel, so that a rendered frame
    // tells which frame of the file it came from.
    static std::vector<float> counter(int channels, int frames)
    {
        std::vector<float> samples(size_t(frames) * size_t(channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[size_t(i) * size_t(channels) + size_t(c)] = counterValue(i);
        return samples;
    }
    static float counterValue(qint64 frame) { return float(frame % CounterPeriod + 1) / 32768.0f; }
    // The file frame (modulo the period) a rendered counter sample came from; -1 for silence.
    static int counterFrame(float sample) { return int(std::lround(sample * 32768.0f)) - 1; }
    static constexpr int CounterPeriod = 16384;
};
