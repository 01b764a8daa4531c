#include "platform/audio/audiodecoder.h"
#include "support/wavwriter.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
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
