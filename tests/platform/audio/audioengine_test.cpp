#include "platform/audio/audioengine.h"
#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/audioplayer.h"
#include "support/logcapture.h"
#include "support/wavwriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 256;

// Renders a period inside every start, as a sound server's backend does to
// put the start in place of the silence it holds.
class StartRenderingBackend : public AudioOutputBackend {
public:
    int sampleRate() const override { return Rate; }
    bool rendersOnRequest() const override { return true; }
    QList<AudioDevice> devices() const override { return listed; }
    bool devicesKnown() const override { return known; }
    void attach(const QString&, AudioRenderer*) override {}
    void detach(AudioRenderer*) override {}
    void starting(AudioRenderer* renderer, const std::function<void()>& commit) override
    {
        ++starts;
        commit();
        rendered.assign(2 * Period, 0.0f);
        renderer->render(rendered.data(), Period);
    }

    void setServerListener(std::function<void(bool available)> listener) override { serverListener = std::move(listener); }

    int starts = 0;
    std::vector<float> rendered;
    std::function<void(bool available)> serverListener;
    QList<AudioDevice> listed;
    bool known = true;
};

class AudioEngineTest : public ::testing::Test {
protected:
    // A second of one constant sample value, so that what sounds adds up visibly.
    QString writeLevel(const QString& name, float level)
    {
        const QString file = dir_.filePath(name);
        WavWriter::write(file, Rate, 2, std::vector<float>(2 * Rate, level));
        return file;
    }

    StartRenderingBackend* backend = new StartRenderingBackend;
    AudioEngine engine {std::unique_ptr<AudioOutputBackend>(backend), Period};

private:
    QTemporaryDir dir_;
};

TEST_F(AudioEngineTest, StartsAskedForInOneEventTakeEffectTogetherInsideTheBackendsStart)
{
    AudioPlayer quiet(writeLevel("quiet.wav", 0.25f), engine);
    AudioPlayer loud(writeLevel("loud.wav", 0.5f), engine);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        quiet.play();
        loud.play();
        EXPECT_EQ(backend->starts, 0) << "the starts wait for the end of the event";
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    ASSERT_EQ(backend->starts, 1);
    ASSERT_EQ(backend->rendered.size(), size_t(2 * Period));
    for (int i = 0; i < Period; ++i)
        ASSERT_NEAR(backend->rendered[size_t(2 * i)], 0.75f, 1e-3f) << "frame " << i;
}

TEST_F(AudioEngineTest, CommandsThatStartNothingDoNotGoThroughTheBackendsStart)
{
    AudioPlayer player(writeLevel("level.wav", 0.25f), engine);
    player.play();
    ASSERT_EQ(backend->starts, 1);
    player.setVolume(0.5);
    player.pause();
    EXPECT_EQ(backend->starts, 1);
}

// A server that stays away is reported gone on every repair tick, once a
// second: its loss and its return each leave one line.
TEST_F(AudioEngineTest, TheSoundServerLostAndBackEachLeaveOneLineInTheLog)
{
    LogCapture log("velmora.audio");
    for (const bool available : {true, true, false, false, false, true, true})
        backend->serverListener(available);
    QCoreApplication::sendPostedEvents(&engine);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("The sound server has gone away; carts play silently until it is back"),
                                        QStringLiteral("The sound server is back")}));
    EXPECT_EQ(log.types(), (QList<QtMsgType>{QtWarningMsg, QtDebugMsg}));
}

// Renders only when the test says so, on a thread of its own, as a sound
// server's backend renders on the server's thread.
class ThreadRenderingBackend : public AudioOutputBackend {
public:
    int sampleRate() const override { return Rate; }
    bool rendersOnRequest() const override { return false; }
    QList<AudioDevice> devices() const override { return {}; }
    void attach(const QString&, AudioRenderer* attached) override { renderer = attached; }
    void detach(AudioRenderer*) override { renderer = nullptr; }

    std::vector<float> render()
    {
        std::vector<float> out(2 * Period);
        std::thread([&] { renderer->render(out.data(), Period); }).join();
        return out;
    }

    AudioRenderer* renderer = nullptr;
};

// A queue filled while nothing renders keeps every command, in order, for
// the thread that renders: none is applied on the thread that sent it.
TEST(AudioEngineQueueTest, CommandsPastAFullQueueWaitForTheRenderThreadInOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("level.wav"));
    WavWriter::write(file, Rate, 2, std::vector<float>(2 * Rate, 0.5f));
    auto* backend = new ThreadRenderingBackend;
    AudioEngine engine(std::unique_ptr<AudioOutputBackend>(backend), Period);
    AudioPlayer player(file, engine);
    player.play();
    constexpr int Changes = 6000;
    for (int i = 0; i < Changes; ++i)
        player.setVolume(i % 2 ? 0.25 : 0.75);
    player.setVolume(0.5);
    EXPECT_EQ(engine.commandsWaiting(), quint64(Changes + 2)) << "commands were applied off the render thread";
    std::vector<float> heard;
    for (int periods = 0; periods < 10 && engine.commandsWaiting() > 0; ++periods) {
        engine.commit();
        heard = backend->render();
    }
    EXPECT_EQ(engine.commandsWaiting(), 0u);
    heard = backend->render();
    EXPECT_FLOAT_EQ(heard[2 * Period - 2], 0.25f) << "the last volume asked for";
}

} // namespace

// Routing asks only the list the backend keeps; before any list is in, a
// device is taken rather than replaced by the default.
TEST_F(AudioEngineTest, ADeviceIsRefusedOnlyWhenAKnownListLacksIt)
{
    struct Case {
        const char* name;
        bool known;
        QList<AudioDevice> listed;
        bool taken;
    };
    const AudioDevice a {QStringLiteral("A"), QStringLiteral("sink-a")};
    const Case cases[] = {
        {"no list yet", false, {}, true},
        {"listed", true, {a}, true},
        {"not listed", true, {}, false},
    };
    AudioPlayer player(writeLevel("level.wav", 0.25f), engine);
    for (const Case& c : cases) {
        backend->known = c.known;
        backend->listed = c.listed;
        player.setCurrentDevice(QString());
        EXPECT_EQ(player.setCurrentDevice(a.uid), c.taken) << c.name;
        EXPECT_EQ(player.currentDevice(), c.taken ? a.uid : QString()) << c.name;
    }
}
