#include "platform/audio/mixer.h"
#include "platform/audio/voice.h"
#include "support/wavwriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 256;

class MixerTest : public ::testing::Test {
protected:
    std::shared_ptr<Voice> voice(quint64 id)
    {
        const QString file = dir_.filePath(QStringLiteral("c%1.wav").arg(id));
        WavWriter::write(file, Rate, 2, WavWriter::counter(2, Rate));
        return std::make_shared<Voice>(id, file, Rate);
    }

    static MixerCommand start(Voice& v)
    {
        MixerCommand command;
        command.type = MixerCommand::Type::Start;
        command.voice = &v;
        command.seq = 1;
        return command;
    }

    std::vector<float> render()
    {
        std::vector<float> out(2 * Period);
        mixer.render(out.data(), Period);
        return out;
    }

    std::atomic<bool> decoderWanted{false};
    Mixer mixer{decoderWanted};

private:
    QTemporaryDir dir_;
};

// Frame 0 of two counter files mixed: each holds 1/32768 there.
constexpr float bothAtFrameZero = 2.0f / 32768.0f;

TEST_F(MixerTest, CommandsWaitForTheirCommitThenStartInOnePeriod)
{
    auto a = voice(1);
    auto b = voice(2);
    mixer.push(start(*a));
    mixer.push(start(*b));
    EXPECT_EQ(render()[0], 0.0f) << "not committed yet";
    mixer.commit();
    const auto out = render();
    EXPECT_FLOAT_EQ(out[0], bothAtFrameZero);
    EXPECT_EQ(mixer.silentFrames(), 0);
}

TEST_F(MixerTest, ABatchWaitsWholeWhileOneOfItsVoicesIsHeldElsewhere)
{
    auto a = voice(1);
    auto b = voice(2);
    const int elsewhere = 0;
    ASSERT_TRUE(b->tryOwn(&elsewhere));
    mixer.push(start(*a));
    mixer.push(start(*b));
    mixer.commit();
    EXPECT_EQ(render()[0], 0.0f) << "the first start does not sound alone";
    b->disown();
    EXPECT_FLOAT_EQ(render()[0], bothAtFrameZero);
}

TEST_F(MixerTest, SilentFramesCountPeriodsWithNothingToPlay)
{
    render();
    render();
    EXPECT_EQ(mixer.silentFrames(), 2 * Period);
}

// An output that rests on silence must not rest on a start it holds back.
TEST_F(MixerTest, AStartHeldBackIsNotSilence)
{
    auto a = voice(1);
    const int elsewhere = 0;
    ASSERT_TRUE(a->tryOwn(&elsewhere));
    render();
    mixer.push(start(*a));
    mixer.commit();
    render();
    EXPECT_EQ(mixer.silentFrames(), 0);
}

// What a voice alone sounds like over the first `periods` periods, from a
// copy of its file played by a mixer of its own.
std::vector<float> alone(const std::shared_ptr<Voice>& copy, int periods)
{
    std::atomic<bool> wanted{false};
    Mixer own{wanted};
    MixerCommand command;
    command.type = MixerCommand::Type::Start;
    command.voice = copy.get();
    own.push(command);
    own.commit();
    std::vector<float> out(2 * size_t(Period) * size_t(periods));
    own.render(out.data(), Period * periods);
    return out;
}

std::vector<float> span(const std::vector<float>& frames, int firstPeriod)
{
    return {frames.begin() + 2 * Period * firstPeriod, frames.begin() + 2 * Period * (firstPeriod + 1)};
}

void expectSum(const std::vector<float>& got, const std::vector<float>& a, const std::vector<float>& b)
{
    ASSERT_EQ(got.size(), a.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_FLOAT_EQ(got[i], a[i] + b[i]) << "sample " << i;
}

// The second period was written and is still queued when b starts: b is
// mixed into it from its first frame, a is not rendered again, and both go
// on after it as if b had been mixed there in the first place.
TEST_F(MixerTest, AStartOverPlayingVoicesAddsOnlyItsOwnFramesAndGoesOnFromThem)
{
    auto a = voice(1);
    auto b = voice(2);
    const auto aAlone = alone(voice(3), 3);
    const auto bAlone = alone(voice(4), 2);
    mixer.push(start(*a));
    mixer.commit();
    render();
    std::vector<float> queued = render();
    mixer.push(start(*b));
    mixer.commit();
    ASSERT_TRUE(mixer.renderStartsOver(queued.data(), Period));
    expectSum(queued, span(aAlone, 1), span(bAlone, 0));
    expectSum(render(), span(aAlone, 2), span(bAlone, 1));
}

// A voice pressed again while it plays cannot be taken out of what it wrote:
// it starts again in the next render, behind the queue.
TEST_F(MixerTest, AVoiceStartedAgainWhilePlayingIsNotMixedOverWhatItWrote)
{
    auto a = voice(1);
    const auto aAlone = alone(voice(2), 1);
    mixer.push(start(*a));
    mixer.commit();
    render();
    std::vector<float> queued = render();
    const std::vector<float> before = queued;
    mixer.push(start(*a));
    mixer.commit();
    EXPECT_FALSE(mixer.renderStartsOver(queued.data(), Period));
    EXPECT_EQ(queued, before);
    EXPECT_EQ(render(), span(aAlone, 0));
}

TEST_F(MixerTest, NothingCommittedLeavesTheQueuedFramesAsTheyWere)
{
    auto a = voice(1);
    mixer.push(start(*a));
    std::vector<float> queued(2 * Period, 0.25f);
    EXPECT_FALSE(mixer.renderStartsOver(queued.data(), Period));
    EXPECT_EQ(queued, std::vector<float>(2 * Period, 0.25f));
}

} // namespace
