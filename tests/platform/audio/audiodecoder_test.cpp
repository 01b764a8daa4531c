#include "platform/audio/audiodecoder.h"
#include "support/ffmpegtool.h"
#include "support/wavwriter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// The little-endian 16-bit samples that a PCM WAV stores as exactly these bytes.
std::vector<float> samplesHolding(const QByteArray& bytes)
{
    std::vector<float> samples;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto value = qint16(quint16(quint8(bytes[i])) | quint16(quint8(bytes[i + 1])) << 8);
        samples.push_back(float(value) / 32768.0f);
    }
    return samples;
}

} // namespace

// Some WAV files say PCM but carry MP3 frames; they must play as the MP3
// they hold, not as the noise their bytes would make as samples.
TEST(AudioDecoderTest, WavCarryingMp3FramesPlaysTheMp3)
{
    // MPEG-1 Layer III, 128 kbit/s, 48 kHz, joint stereo, no CRC: 384 bytes,
    // all side information and main data zero, so it decodes to silence.
    QByteArray frame = QByteArray::fromHex("fffb9444");
    frame.append(QByteArray(380, '\0'));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("disguised.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 2, samplesHolding(frame.repeated(40))));

    AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(file, 48000)) << decoder.errorText().toStdString();
    std::vector<float> out(2 * 2048, 1.0f);
    ASSERT_EQ(decoder.read(out.data(), 2048), 2048);
    const auto loudest = std::max_element(out.begin(), out.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(*loudest, 0.0f);
}

// A WAV whose first samples are silence but one may look like another
// container to a probe of every format; its header says what it is.
TEST(AudioDecoderTest, WavStartingInSilencePlaysAsWav)
{
    std::vector<float> samples = WavWriter::sine(48000, 1, 48000, 440.0, 0.3);
    std::fill(samples.begin(), samples.begin() + 240, 0.0f);
    samples[106] = 132.0f / 32768.0f; // the byte 0x84 at offset 256 of the file
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quiet start.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 1, samples));

    AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(file, 48000)) << decoder.errorText().toStdString();
    EXPECT_EQ(decoder.lengthFrames(), 48000);
    std::vector<float> out(2 * 200);
    ASSERT_EQ(decoder.read(out.data(), 200), 200);
    EXPECT_FLOAT_EQ(out[2 * 106], samples[106]);
    EXPECT_FLOAT_EQ(out[2 * 106 + 1], samples[106]);
}

// An idle cart keeps its closed decoder: none of what decoding used may stay
// with it, or fifty racks hold tens of megabytes of spent buffers.
TEST(AudioDecoderTest, ClosedDecoderHoldsNoDecodingBuffers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 1, WavWriter::sine(48000, 1, 48000, 440.0, 0.3)));
    std::vector<std::unique_ptr<AudioDecoder>> decoders(64);
    std::vector<float> out(2 * 4096);
    const size_t before = mallinfo2().uordblks;
    for (auto& decoder : decoders) {
        decoder = std::make_unique<AudioDecoder>();
        ASSERT_TRUE(decoder->open(file, 48000));
        ASSERT_EQ(decoder->read(out.data(), 4096), 4096);
        decoder->close();
    }
    const size_t held = (mallinfo2().uordblks - before) / decoders.size();
    EXPECT_LT(held, 1024u) << "bytes each closed decoder still holds";
}

namespace {

std::vector<float> readFrames(AudioDecoder& decoder, int frames)
{
    std::vector<float> out(2 * size_t(frames));
    out.resize(2 * size_t(decoder.read(out.data(), frames)));
    return out;
}

} // namespace

// A read from any frame, at the file's rate or resampled, gives what a read
// of the whole file gives there: a lossy decoder is primed before the frame
// and the resampler has its history. (AAC's noise substitution is left out:
// its noise is drawn afresh after a seek.)
TEST(AudioDecoderTest, ReadsFromAnyFrameWhatTheWholeFileGivesThere)
{
    if (!FfmpegTool::available())
        GTEST_SKIP() << "ffmpeg is missing";
    constexpr int Rate = 48000;
    const struct {
        const char* name;
        int rate;
        QStringList codec;
    } cases[] = {
        {"flac.flac", 44100, {"-c:a", "flac"}},
        {"vorbis.ogg", 48000, {"-c:a", "libvorbis"}},
        {"aac.m4a", 44100, {"-c:a", "aac", "-aac_pns", "0"}},
        {"mp3-44.mp3", 44100, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"mp3-48.mp3", 48000, {"-c:a", "libmp3lame", "-b:a", "32k"}},
        {"mp3-22.mp3", 22050, {"-c:a", "libmp3lame", "-q:a", "6"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(FfmpegTool::encodeTones(file, c.rate, 4.0, c.codec)) << c.name;
        AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(file, Rate)) << c.name;
        const std::vector<float> whole = readFrames(decoder, 5 * Rate);
        for (const qint64 at : {qint64(24000), qint64(24001), qint64(70001), qint64(3 * Rate + 7), qint64(Rate / 5)}) {
            ASSERT_TRUE(decoder.seek(at)) << c.name << " at " << at;
            const std::vector<float> part = readFrames(decoder, 4096);
            ASSERT_EQ(part.size(), 2 * size_t(4096)) << c.name << " at " << at;
            const auto first = std::mismatch(part.begin(), part.end(), whole.begin() + 2 * at).first;
            EXPECT_EQ((first - part.begin()) / 2, 4096) << c.name << ": the first frame that differs after " << at;
        }
    }
}

// An MP3 may change from stereo to mono frames mid-way; both parts play,
// each at its place, and nothing is read from a channel a frame lacks.
TEST(AudioDecoderTest, Mp3ChangingChannelsMidwayPlaysBothParts)
{
    if (!FfmpegTool::available())
        GTEST_SKIP() << "ffmpeg is missing";
    constexpr int Rate = 48000;
    QTemporaryDir dir;
    const QString stereo = dir.filePath(QStringLiteral("stereo.mp3"));
    const QString mono = dir.filePath(QStringLiteral("mono.mp3"));
    const QStringList plain{"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0"};
    ASSERT_TRUE(FfmpegTool::encodeTones(stereo, Rate, 1.0, plain));
    ASSERT_TRUE(FfmpegTool::encodeTones(mono, Rate, 1.0, plain + QStringList{"-ac", "1"}));
    QFile a(stereo), b(mono), joined(dir.filePath(QStringLiteral("joined.mp3")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && joined.open(QIODevice::WriteOnly));
    joined.write(a.readAll() + b.readAll());
    joined.close();

    AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(joined.fileName(), Rate)) << decoder.errorText().toStdString();
    const std::vector<float> whole = readFrames(decoder, 3 * Rate);
    EXPECT_NEAR(double(whole.size() / 2), 2.0 * Rate, 3 * 1152);
    const auto loudest = [&](size_t from, size_t to) {
        float peak = 0;
        for (size_t i = 2 * from; i < std::min(2 * to, whole.size()); ++i)
            peak = std::max(peak, std::fabs(whole[i]));
        return peak;
    };
    EXPECT_GT(loudest(Rate / 4, 3 * Rate / 4), 0.3f);
    EXPECT_GT(loudest(5 * Rate / 4, 7 * Rate / 4), 0.3f);
}

// A file's length is the last frame its decode gives, which is what
// ffmpeg's own decode gives: an MP3's container counts the encoder's
// padding (CBR and VBR, at each of the rates MP3s come in), and a length
// resampled to the output's rate falls between its frames.
TEST(AudioDecoderTest, LengthIsTheLastFrameTheDecodeGives)
{
    if (!FfmpegTool::available())
        GTEST_SKIP() << "ffmpeg is missing";
    constexpr int Rate = 48000;
    const struct {
        const char* name;
        int rate;
        double seconds;
        QStringList codec;
    } cases[] = {
        {"cbr-22.mp3", 22050, 3.0, {"-c:a", "libmp3lame", "-b:a", "64k"}},
        {"vbr-22.mp3", 22050, 2.71, {"-c:a", "libmp3lame", "-q:a", "4"}},
        {"cbr-44.mp3", 44100, 3.0, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"vbr-44.mp3", 44100, 2.9173, {"-c:a", "libmp3lame", "-q:a", "2"}},
        {"cbr-48.mp3", 48000, 3.0, {"-c:a", "libmp3lame", "-b:a", "192k"}},
        {"vbr-48.mp3", 48000, 3.0107, {"-c:a", "libmp3lame", "-q:a", "6"}},
        {"mono-44.mp3", 44100, 2.5, {"-c:a", "libmp3lame", "-b:a", "96k", "-ac", "1"}},
        {"pcm-44.wav", 44100, 2.9173, {"-c:a", "pcm_s16le"}},
        {"pcm-22.wav", 22050, 2.71, {"-c:a", "pcm_s16le"}},
        {"flac-44.flac", 44100, 2.9173, {"-c:a", "flac"}},
        {"ogg-44.ogg", 44100, 2.9173, {"-c:a", "libvorbis"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(FfmpegTool::encodeTones(file, c.rate, c.seconds, c.codec)) << c.name;
        const qint64 ffmpegFrames = qint64(FfmpegTool::decodeWhole(file, Rate).size() / 2);
        ASSERT_GT(ffmpegFrames, 2 * Rate) << c.name;
        AudioDecoder decoder;
        ASSERT_TRUE(decoder.open(file, Rate)) << c.name;
        const qint64 length = decoder.lengthFrames();
        const qint64 decoded = qint64(readFrames(decoder, 5 * Rate).size() / 2);
        EXPECT_EQ(length, decoded) << c.name;
        EXPECT_EQ(length, ffmpegFrames) << c.name;
    }
}
