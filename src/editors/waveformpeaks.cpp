/*
 * Turns a sound file into 8-bit mono samples on a worker thread and posts the block back to this
 * object's thread as the ready signal. The worker uses this object's members, so the destructor
 * stops and joins it first.
 */
#include "editors/waveformpeaks.h"

#include "platform/audio/audiodecoder.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int framesPerRead = 4096;
}

WaveformPeaks::WaveformPeaks(QObject* parent) : QObject(parent) {}

WaveformPeaks::~WaveformPeaks()
{
    stop();
}

// Joining matters before a restart too, since assigning over a joinable std::thread terminates the
// program. The flag is lowered again after the join, or the next decode would end at once.
void WaveformPeaks::stop()
{
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
    cancelled_ = false;
}

void WaveformPeaks::start(const QString& file, int sampleRate)
{
    stop();
    worker_ = std::thread([this, file, sampleRate] {
        const QByteArray block = decode(file, sampleRate, cancelled_);
        if (block.isEmpty() || cancelled_)
            return;
        // Queued to this object: dropped with it if it goes first.
        QMetaObject::invokeMethod(
            this, [this, block] { emit ready(block); }, Qt::QueuedConnection);
    });
}

void WaveformPeaks::finish()
{
    if (worker_.joinable())
        worker_.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QByteArray WaveformPeaks::decode(const QString& file, int sampleRate, const std::atomic<bool>& cancelled)
{
    AudioDecoder decoder;
    if (!decoder.open(file, sampleRate))
        return {};
    QByteArray block;
    block.reserve(qsizetype(std::clamp<qint64>(decoder.lengthFrames(), 0, qint64(1) << 30)));
    std::vector<float> frames(2 * framesPerRead);
    while (!cancelled) {
        const int got = decoder.read(frames.data(), framesPerRead);
        for (int i = 0; i < got; ++i) {
            const double mono = (double(frames[2 * i]) + double(frames[2 * i + 1])) / 2.0;
            // Silence gives 128, full scale 1.0 gives 255 and -1.0 gives 1; louder samples are
            // clamped instead of wrapping round.
            block.append(char(std::clamp(int(std::lround(mono * 127.0)) + 128, 0, 255)));
        }
        if (got < framesPerRead)
            break;
    }
    return cancelled ? QByteArray() : block;
}
