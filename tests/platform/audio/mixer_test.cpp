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

    std::atomic<bool> decoderWanted {false};
    Mixer mixer {decoderWanted};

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

} // namespace
