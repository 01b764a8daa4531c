#include "platform/audio/offlineaudiotest.h"
#include "platform/audio/voiceplayback.h"
#include "support/ffmpegtool.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

// What the engine plays of a file is what a whole decode of it gives, frame
// for frame, through the hot start's hand-over to the blocks read ahead, a
// pause and resume, a loop back to the in point and plays from other points.
// The whole decode is ffmpeg's own, resampled to the engine's rate.

namespace {

constexpr int Second = 48000; // the offline engine's rate
constexpr double FileSeconds = 3.0;

struct FidelityCase {
    const char* name;
    const char* extension;
    int fileRate;
    double inPoint;
    double outPoint; // 0: none
    // ffmpeg's encoding arguments. AAC goes without noise substitution: its
    // noise is drawn afresh after a seek, never the same twice.
    QStringList codec;
};

std::ostream& operator<<(std::ostream& out, const FidelityCase& c)
{
    return out << c.name;
}

// Where a looping play should be in the whole decode, frame by frame: from
// the in point to the out point and back, or through the whole file and back
// to its start when there is no out point.
class Playhead {
public:
    Playhead(const std::vector<float>& whole, qint64 in, qint64 out)
        : whole_(whole), in_(out > 0 ? in : 0), end_(out > 0 ? out : qint64(whole.size() / 2)), at_(in)
    {}

    void moveTo(qint64 frame) { at_ = frame; }
    void skip(int frames) { at_ += frames; }
    qint64 framesToEnd() const { return end_ - at_; }
    void expect(int frames, std::vector<float>& expected)
    {
        for (int i = 0; i < frames; ++i) {
            if (at_ >= end_)
                at_ = in_;
            expected.push_back(whole_[size_t(2 * at_)]);
            expected.push_back(whole_[size_t(2 * at_ + 1)]);
            ++at_;
        }
    }

private:
    const std::vector<float>& whole_;
    qint64 in_;
    qint64 end_;
    qint64 at_;
};

} // namespace

class AudioFidelityTest : public OfflineAudioTest, public ::testing::WithParamInterface<FidelityCase> {
protected:
    void SetUp() override
    {
        if (!FfmpegTool::available())
            GTEST_SKIP() << "ffmpeg is missing";
    }

    void play(int frames, Playhead& playhead)
    {
        const std::vector<float> out = render(frames);
        heard_.insert(heard_.end(), out.begin(), out.end());
        playhead.expect(frames, expected_);
    }

    // The frames from here on fade in, as a resume does: they differ from the whole decode.
    void fadesIn(int frames)
    {
        const qint64 at = qint64(heard_.size() / 2);
        fades_.emplace_back(at, at + frames);
    }

    // The first frame heard that is not the frame the whole decode has there, or -1.
    qint64 firstDifference(float tolerance) const
    {
        for (size_t i = 0; i < heard_.size(); ++i)
            if (std::fabs(heard_[i] - expected_[i]) > tolerance && !fading(qint64(i / 2)))
                return qint64(i / 2);
        return -1;
    }

    std::vector<float> heard_;
    std::vector<float> expected_;

private:
    bool fading(qint64 frame) const
    {
        return std::any_of(fades_.begin(), fades_.end(),
                           [frame](const auto& fade) { return frame >= fade.first && frame < fade.second; });
    }

    std::vector<std::pair<qint64, qint64>> fades_;
};

TEST_P(AudioFidelityTest, PlaysWhatAWholeDecodeGives)
{
    const FidelityCase& c = GetParam();
    const QString file = path(QStringLiteral("sound.") + QLatin1String(c.extension));
    ASSERT_TRUE(FfmpegTool::encodeTones(file, c.fileRate, FileSeconds, c.codec)) << "ffmpeg could not make the file";
    const std::vector<float> whole = FfmpegTool::decodeWhole(file, Rate);
    ASSERT_GT(whole.size(), size_t(2 * Second * 2)) << "ffmpeg could not decode the file";
    Playhead playhead(whole, std::llround(c.inPoint * Second), std::llround(c.outPoint * Second));

    // As a cart sets up a player: its segment, then the hot start at the in point.
    auto player = open(file);
    ASSERT_TRUE(player->hasAudio());
    player->setSegment(c.inPoint, c.outPoint);
    player->prepareToPlayFrom(c.inPoint);
    render(Period);
    ASSERT_TRUE(player->isPreparedFrom(c.inPoint));

    player->setCurrentTime(c.inPoint);
    player->setNumberOfLoops(-1);
    player->play();
    play(Second, playhead); // across the hot start's end

    // A pause sounds on for its fade and goes on from where the fade ended.
    const int fade = Second * VoicePlayback::RampMilliseconds / 1000;
    player->pause();
    const std::vector<float> paused = render(Second / 4);
    EXPECT_EQ(*std::max_element(paused.begin() + 2 * fade, paused.end()), 0.0f) << "sound while paused";
    playhead.skip(fade);
    player->play();
    fadesIn(fade);
    play(Second, playhead); // across what was read ahead before the pause

    play(int(playhead.framesToEnd()) + Second, playhead); // round the loop, and on past its hot start

    player->setCurrentTime(1.9); // a seek while playing
    playhead.moveTo(std::llround(1.9 * Second));
    play(Second * 3 / 4, playhead);

    player->pause(); // a play from another point, as after a cue
    player->setCurrentTime(1.2);
    render(Period);
    player->play();
    playhead.moveTo(std::llround(1.2 * Second));
    play(Second, playhead);

    // The hot start keeps 16-bit samples; a resampler's rounding may differ in
    // the last bits. A frame lost or repeated differs by far more.
    const float tolerance = c.fileRate == Rate ? 4e-5f : 2e-4f;
    const qint64 differs = firstDifference(tolerance);
    const auto frame = [differs](const std::vector<float>& samples) {
        return differs < 0
                   ? std::string()
                   : std::to_string(samples[size_t(2 * differs)]) + " " + std::to_string(samples[size_t(2 * differs + 1)]);
    };
    EXPECT_EQ(differs, -1) << "of " << heard_.size() / 2 << " frames heard: heard " << frame(heard_)
                           << ", the whole decode has " << frame(expected_);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioFidelityTest,
    ::testing::Values(FidelityCase{"Wav44", "wav", 44100, 0.0, 0.0, {"-c:a", "pcm_s16le"}},
                      FidelityCase{"Wav48In", "wav", 48000, 0.7, 2.6, {"-c:a", "pcm_s16le"}},
                      FidelityCase{"Flac44In", "flac", 44100, 0.7, 2.6, {"-c:a", "flac"}},
                      FidelityCase{"Flac48", "flac", 48000, 0.0, 0.0, {"-c:a", "flac"}},
                      FidelityCase{"Ogg44", "ogg", 44100, 0.0, 0.0, {"-c:a", "libvorbis", "-q:a", "4"}},
                      FidelityCase{"Ogg48In", "ogg", 48000, 0.7, 2.6, {"-c:a", "libvorbis", "-q:a", "4"}},
                      FidelityCase{"Aac44In", "m4a", 44100, 0.7, 2.6, {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"}},
                      FidelityCase{"Aac48", "m4a", 48000, 0.0, 0.0, {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"}},
                      FidelityCase{"Mp344", "mp3", 44100, 0.0, 0.0, {"-c:a", "libmp3lame", "-b:a", "128k"}},
                      FidelityCase{"Mp344In", "mp3", 44100, 0.7, 2.6, {"-c:a", "libmp3lame", "-b:a", "128k"}},
                      FidelityCase{"Mp344Vbr", "mp3", 44100, 0.0, 0.0, {"-c:a", "libmp3lame", "-q:a", "4"}},
                      FidelityCase{"Mp348", "mp3", 48000, 0.0, 0.0, {"-c:a", "libmp3lame", "-b:a", "192k"}},
                      FidelityCase{"Mp348In", "mp3", 48000, 0.7, 2.6, {"-c:a", "libmp3lame", "-b:a", "64k"}}),
    [](const ::testing::TestParamInfo<FidelityCase>& info) { return std::string(info.param.name); });
