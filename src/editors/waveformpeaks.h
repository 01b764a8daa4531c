#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

// Decodes a sound file on a worker thread into the waveform display's sample
// block: one unsigned 8-bit mono sample per step at `sampleRate`, 128 the zero
// line. Decoding a long file takes seconds, which the GUI thread must never wait.
class WaveformPeaks : public QObject {
    Q_OBJECT

public:
    explicit WaveformPeaks(QObject* parent = nullptr);
    ~WaveformPeaks() override;

    // Starts decoding; a decode still running is abandoned.
    void start(const QString& file, int sampleRate);
    // Waits for the decode and delivers its block now, for callers that cannot go on without it.
    void finish();

    // The whole file decoded synchronously; empty when it cannot be decoded.
    static QByteArray decode(const QString& file, int sampleRate, const std::atomic<bool>& cancelled);

signals:
    // The block of a finished decode, on the GUI thread; not sent for a file that decodes to nothing.
    void ready(const QByteArray& block);

private:
    void stop();

    std::thread worker_;
    std::atomic<bool> cancelled_{false};
};
