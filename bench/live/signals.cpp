/*
 * Decodes a sound file and measures how much of it is absent from a recording. The first and last
 * windows of the decoded file are each matched near where they should lie; the distance between
 * the matches gives the loss inside, and silence at their outer edges the loss at either end. Both
 * inputs must be mono at one rate.
 */
#include "signals.h"

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstring>

namespace Signals {
namespace {

// In samples: 100 ms at 48 kHz.
constexpr size_t Window = 4800;
constexpr float Silent = 1e-4f;

// Where `piece` correlates best with `recording`, over starts in [from, to).
qint64 bestPlace(const float* piece, const std::vector<float>& recording, qint64 from, qint64 to)
{
    qint64 best = -1;
    double bestScore = 0.5; // below half the piece's own energy is no match
    double own = 0;
    for (size_t i = 0; i < Window; ++i)
        own += double(piece[i]) * piece[i];
    // Only places where a whole window fits are tried, so callers may index a full window from the
    // result.
    for (qint64 at = std::max(qint64(0), from); at < to && at + qint64(Window) <= qint64(recording.size()); ++at) {
        double dot = 0;
        double energy = 0;
        for (size_t i = 0; i < Window; ++i) {
            const double r = recording[size_t(at) + i];
            dot += r * piece[i];
            energy += r * r;
        }
        // Dividing by both energies makes the score independent of playback volume; a silent
        // stretch scores 0 instead of dividing by zero.
        const double score = energy > 0 ? dot / std::sqrt(energy * own) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

qint64 firstLoud(const std::vector<float>& recording)
{
    for (size_t i = 0; i < recording.size(); ++i)
        if (std::fabs(recording[i]) > 0.01f)
            return qint64(i);
    return -1;
}

} // namespace

std::vector<float> decode(const QString& file, int rate)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-f"),
                  QStringLiteral("f32le"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                  QString::number(rate), QStringLiteral("-")});
    // Failure gives an empty vector, which lost() turns away as too short.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

Loss lost(const std::vector<float>& decoded, const std::vector<float>& recording)
{
    Loss loss;
    const qint64 onset = firstLoud(recording);
    if (onset < 0 || decoded.size() < 2 * Window)
        return loss;
    const qint64 size = qint64(decoded.size());
    const qint64 head = bestPlace(decoded.data(), recording, onset - qint64(Window), onset + qint64(Window));
    if (head < 0)
        return loss;
    // With head at 1000 and 144000 samples, an unbroken tail starts at 140200.
    const qint64 tailExpected = head + size - qint64(Window);
    const qint64 tail = bestPlace(decoded.data() + decoded.size() - Window, recording,
                                  tailExpected - 2 * qint64(Window), tailExpected + 2 * qint64(Window));
    if (tail < 0)
        return loss;
    loss.aligned = true;
    // A tail found at 139720 instead means 480 samples were lost; a negative figure means extra
    // ones were put in.
    loss.inside = tailExpected - tail;
    for (qint64 i = 0; i < qint64(Window) && std::fabs(recording[size_t(head + i)]) < Silent; ++i)
        ++loss.atStart;
    for (qint64 i = qint64(Window) - 1; i >= 0 && std::fabs(recording[size_t(tail + i)]) < Silent; --i)
        ++loss.atEnd;
    return loss;
}

} // namespace Signals
