/*
 * Checks that heads, half a second of samples decoded from a given start frame of a sound file,
 * share one block of samples when their audio is equal. The fixture writes one-second stereo files
 * into a temporary folder and decodes a head with a fresh decoder per call. Sharing is judged by
 * comparing sample addresses, and its lifetime by dropping one head and counting the sharers that
 * are left.
 */
#include "platform/audio/audiodecoder.h"
#include "platform/audio/headbuffer.h"
#include "support/wavwriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Rate = 48000;

// Stereo files, the two sides apart, so that each head keeps both.
class HeadBufferTest : public ::testing::Test {
protected:
    QString stereo(const QString& name, double frequency)
    {
        std::vector<float> samples = WavWriter::sine(Rate, 2, Rate, frequency, 0.3);
        for (size_t i = 1; i < samples.size(); i += 2)
            samples[i] *= 0.5f;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WavWriter::write(path, Rate, 2, samples));
        return path;
    }

    std::unique_ptr<HeadBuffer> head(const QString& path, qint64 start)
    {
        // The decoder ends with this call, so the returned head has to keep its samples without
        // it. Even a start at frame 1000 leaves room for 24000 frames in the 48000-frame file.
        AudioDecoder decoder;
        EXPECT_TRUE(decoder.open(path, Rate));
        return HeadBuffer::decode(decoder, start, Rate / 2);
    }

    QTemporaryDir dir;
};

// Fifty racks of the same few stereo files kept one half second of each
// file for every cart: hundreds of megabytes of the same samples.
TEST_F(HeadBufferTest, HeadsOfTheSameAudioShareTheirSamplesAndOthersKeepTheirOwn)
{
    const QString a = stereo(QStringLiteral("a.wav"), 440.0);
    const QString copy = stereo(QStringLiteral("copy.wav"), 440.0);
    const QString b = stereo(QStringLiteral("b.wav"), 550.0);
    const std::unique_ptr<HeadBuffer> first = head(a, 0);
    const std::unique_ptr<HeadBuffer> again = head(a, 0);
    const std::unique_ptr<HeadBuffer> sameSound = head(copy, 0);
    const std::unique_ptr<HeadBuffer> later = head(a, 1000);
    const std::unique_ptr<HeadBuffer> other = head(b, 0);
    ASSERT_EQ(first->channels, 2);
    ASSERT_EQ(first->frames, Rate / 2);
    EXPECT_EQ(again->samples.data(), first->samples.data());
    EXPECT_EQ(sameSound->samples.data(), first->samples.data());
    EXPECT_NE(later->samples.data(), first->samples.data());
    EXPECT_NE(other->samples.data(), first->samples.data());
    // With two interleaved samples a frame, frame 1000 lies at index 2000 of the head that starts
    // at 0.
    EXPECT_EQ(later->samples.data()[0], first->samples.data()[2 * 1000]) << "each head holds its own start";
    EXPECT_EQ(first->bytes(), qint64(Rate / 2 * 2 * sizeof(qint16)));
}

TEST_F(HeadBufferTest, SamplesLastAsLongAsAnyHeadHoldsThemAndAreMadeAfreshOnceNoneDoes)
{
    const QString a = stereo(QStringLiteral("a.wav"), 440.0);
    std::unique_ptr<HeadBuffer> first = head(a, 0);
    const std::unique_ptr<HeadBuffer> second = head(a, 0);
    // The values are copied out beforehand, since nothing can be read through first once it is
    // reset.
    const std::vector<qint16> expected(first->samples.data(), first->samples.data() + first->samples.size());
    first.reset();
    ASSERT_EQ(second->samples.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), second->samples.data()));
    EXPECT_EQ(second->samples.sharers(), 1);
    const std::unique_ptr<HeadBuffer> third = head(a, 0);
    EXPECT_EQ(third->samples.sharers(), 2);
}

} // namespace
