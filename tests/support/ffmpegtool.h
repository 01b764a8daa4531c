#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstring>
#include <vector>

// The ffmpeg command-line tool, for tests that need files in every format
// and a decode to compare with that is not the engine's own.
namespace FfmpegTool {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

inline bool run(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return false;
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    return true;
}

// Tones on both sides with a sweep, so that a frame lost or repeated anywhere
// changes every frame after it; encoded with `codec` (ffmpeg's arguments).
inline bool encodeTones(const QString& file, int rate, double seconds, const QStringList& codec)
{
    const QString source = QStringLiteral("aevalsrc=0.3*sin(2*PI*440*t)+0.2*sin(2*PI*(2000+600*t)*t)"
                                          "|0.3*sin(2*PI*660*t)+0.15*sin(2*PI*5000*t):s=%1:d=%2")
                               .arg(rate)
                               .arg(seconds);
    return run(QStringList{"-f", "lavfi", "-i", source} + codec + QStringList{file});
}

// The whole file as ffmpeg decodes it: interleaved stereo floats at `rate`.
inline std::vector<float> decodeWhole(const QString& file, int rate)
{
    QByteArray raw;
    if (!run({"-i", file, "-ac", "2", "-ar", QString::number(rate), "-f", "f32le", "-"}, &raw))
        return {};
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace FfmpegTool
