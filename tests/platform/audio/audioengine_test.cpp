#include "platform/audio/audioengine.h"
#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/audioplayer.h"
#include "support/logcapture.h"
#include "support/wavwriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The files are written at this same rate, so their levels come back without resampling in
// between.
constexpr int Rate = 48000;
// Counted in frames: a stereo period takes 2 * 256 = 512 floats.
constexpr int Period = 256;

// Renders a period inside every start, as a sound server's backend does to
// put the start in place of the silence it holds.
class StartRenderingBackend : public AudioOutputBackend {
public:
    int sampleRate() const override { return Rate; }
    bool rendersOnRequest() const override { return true; }
    QList<AudioDevice> devices() const override { return listed; }
    bool devicesKnown() const override { return known; }
    void attach(const QString& uid, AudioRenderer* renderer) override { attached[renderer] = uid; }
    void detach(AudioRenderer* renderer) override { attached.remove(renderer); }
    // The map is ordered by renderer address, which varies from run to run; sorting gives the
    // tests a fixed order to compare.
    QStringList attachedDevices() const
    {
        QStringList uids = attached.values();
        uids.sort();
        return uids;
    }
    // The commit has to come before the render, so that the period already holds the voices being
    // started. The buffer is cleared each time and keeps the latest start only.
    void starting(AudioRenderer* renderer, const std::function<void()>& commit) override
    {
        ++starts;
        commit();
        rendered.assign(2 * Period, 0.0f);
        renderer->render(rendered.data(), Period);
    }

    void setServerListener(std::function<void(bool available)> listener) override
    {
        serverListener = std::move(listener);
    }

    int starts = 0;
    std::vector<float> rendered;
    // Kept so that a test can play the server and report it present or gone.
    std::function<void(bool available)> serverListener;
    QList<AudioDevice> listed;
    bool known = true;
    QMap<AudioRenderer*, QString> attached;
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

    // Declared before the engine, whose initialiser takes this pointer: members are initialised in
    // order of declaration.
    StartRenderingBackend* backend = new StartRenderingBackend;
    AudioEngine engine{std::unique_ptr<AudioOutputBackend>(backend), Period};

private:
    QTemporaryDir dir_;
};

TEST_F(AudioEngineTest, StartsAskedForInOneEventTakeEffectTogetherInsideTheBackendsStart)
{
    AudioPlayer quiet(writeLevel("quiet.wav", 0.25f), engine);
    AudioPlayer loud(writeLevel("loud.wav", 0.5f), engine);
    QEventLoop loop;
    // Both plays run inside one timer event. The quit is queued by another timer instead of being
    // called directly, so the loop turns again and the postponed starts get to run.
    QTimer::singleShot(0, &loop, [&] {
        quiet.play();
        loud.play();
        EXPECT_EQ(backend->starts, 0) << "the starts wait for the end of the event";
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    ASSERT_EQ(backend->starts, 1);
    ASSERT_EQ(backend->rendered.size(), size_t(2 * Period));
    // 0.25 + 0.5 = 0.75 from the very first frame; a voice that came in later would leave some
    // frames at 0.25 or 0.5.
    for (int i = 0; i < Period; ++i)
        ASSERT_NEAR(backend->rendered[size_t(2 * i)], 0.75f, 1e-3f) << "frame " << i;
}

TEST_F(AudioEngineTest, CommandsThatStartNothingDoNotGoThroughTheBackendsStart)
{
    // No event loop runs here, and the start has already reached the backend when play returns.
    // The volume change and the pause that follow must leave the count at 1.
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
    // The first two reports bring no line, since nothing was lost before them. Three losses in a
    // row make one line, and so do the two returns after them.
    for (const bool available : {true, true, false, false, false, true, true})
        backend->serverListener(available);
    // The reports are handled as events posted to the engine; with no event loop running, they
    // have to be delivered by hand before the log is read.
    QCoreApplication::sendPostedEvents(&engine);
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("The sound server has gone away; carts play silently until it is back"),
                           QStringLiteral("The sound server is back")}));
    EXPECT_EQ(log.types(), (QList<QtMsgType>{QtWarningMsg, QtDebugMsg}));
}

// Renders only when the test says so, on a thread of its own, as a sound
// server's backend renders on the server's thread.
class ThreadRenderingBackend : public AudioOutputBackend {
public:
    int sampleRate() const override { return Rate; }
    bool rendersOnRequest() const override { return false; }
    QList<AudioDevice> devices() const override { return listed; }
    // Keyed by output, so a renderer attached to a name already in use takes the place of the
    // earlier one.
    void attach(const QString& uid, AudioRenderer* attached) override { renderers[uid] = attached; }
    void detach(AudioRenderer* detached) override
    {
        // Only the renderer is given, not the output's name, so the entries are searched by value.
        std::erase_if(renderers, [detached](const auto& entry) { return entry.second == detached; });
    }

    // Silence for an output that is not attached.
    std::vector<float> render(const QString& uid = QString(), int frames = Period)
    {
        std::vector<float> out(2 * size_t(frames));
        const auto it = renderers.find(uid);
        // The join makes the call synchronous: the buffer is complete on return, and the
        // references the thread captured outlive it.
        if (it != renderers.end())
            std::thread([&] { it->second->render(out.data(), frames); }).join();
        return out;
    }

    std::map<QString, AudioRenderer*> renderers;
    QList<AudioDevice> listed;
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
    // Neither alternating volume is the final 0.5, so a lost or misplaced last command would be
    // heard: the file's 0.5 would come out as 0.125 or 0.375 instead of 0.25.
    for (int i = 0; i < Changes; ++i)
        player.setVolume(i % 2 ? 0.25 : 0.75);
    player.setVolume(0.5);
    // 6000 changes, the play before them and the last volume after them: 6002 commands, all still
    // waiting because nothing has rendered.
    EXPECT_EQ(engine.commandsWaiting(), quint64(Changes + 2)) << "commands were applied off the render thread";
    std::vector<float> heard;
    // Each round passes commands on and then renders to use them up. The limit of ten periods
    // turns a queue that never drains into a failed check instead of a hang.
    for (int periods = 0; periods < 10 && engine.commandsWaiting() > 0; ++periods) {
        engine.commit();
        heard = backend->render();
    }
    EXPECT_EQ(engine.commandsWaiting(), 0u);
    heard = backend->render();
    // Index 510 is the left side of frame 255, the last of the period, where a glide from an
    // earlier volume has had the most time to end.
    EXPECT_FLOAT_EQ(heard[2 * Period - 2], 0.25f) << "the last volume asked for";
}

// An output closed while a voice fades out there after its stop lets the
// voice go: it plays on the output it is moved to.
TEST(AudioEngineQueueTest, AVoiceFadingOutOnAClosedOutputPlaysOnAnother)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("level.wav"));
    WavWriter::write(file, Rate, 2, std::vector<float>(2 * Rate, 0.5f));
    auto* backend = new ThreadRenderingBackend;
    const QString b = QStringLiteral("sink-b");
    backend->listed = {{QStringLiteral("B"), b}};
    AudioEngine engine(std::unique_ptr<AudioOutputBackend>(backend), Period);
    AudioPlayer player(file, engine);
    ASSERT_TRUE(player.setCurrentDevice(b));
    player.play();
    // This render takes up the play, so that the stop has a sounding voice to fade.
    backend->render(b);
    player.stop();
    backend->render(b, 16); // the fade has begun, not ended
    player.setCurrentDevice(QString());
    // The short render has already taken up the stop, so no command holds the output open any
    // more. Only the unfinished fade is left, and that does not keep it from closing.
    engine.keepOutputsOpen({});
    ASSERT_FALSE(engine.isOutputOpen(b));
    player.play();
    // This period takes up the fade in, at most 5 ms or 240 frames; the next one is at the file's
    // full level.
    backend->render();
    EXPECT_FLOAT_EQ(backend->render()[0], 0.5f) << "the voice plays on the default output";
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
    const AudioDevice a{QStringLiteral("A"), QStringLiteral("sink-a")};
    const Case cases[] = {
        {"no list yet", false, {}, true},
        {"listed", true, {a}, true},
        {"not listed", true, {}, false},
    };
    AudioPlayer player(writeLevel("level.wav", 0.25f), engine);
    for (const Case& c : cases) {
        backend->known = c.known;
        backend->listed = c.listed;
        // Clears what the case before chose: without it, the refused device would still be current
        // from the case that took it.
        player.setCurrentDevice(QString());
        EXPECT_EQ(player.setCurrentDevice(a.uid), c.taken) << c.name;
        EXPECT_EQ(player.currentDevice(), c.taken ? a.uid : QString()) << c.name;
    }
}

// Outputs open when something names them, not at the first play on them.
TEST_F(AudioEngineTest, NamedOutputsOpenAtOnceAndThoseNoLongerNamedClose)
{
    backend->listed = {{QStringLiteral("A"), QStringLiteral("sink-a")}, {QStringLiteral("B"), QStringLiteral("sink-b")}};
    struct Case {
        const char* name;
        QStringList named;
        // In sorted order, as attachedDevices gives it, whatever the order of the names.
        QStringList open;
    };
    const Case cases[] = {
        {"one named", {QString(), QStringLiteral("sink-a")}, {QStringLiteral("sink-a")}},
        {"both", {QStringLiteral("sink-b"), QStringLiteral("sink-a")}, {QStringLiteral("sink-a"), QStringLiteral("sink-b")}},
        {"one left", {QStringLiteral("sink-b")}, {QStringLiteral("sink-b")}},
        {"one not listed", {QStringLiteral("sink-x")}, {}},
        {"named again", {QStringLiteral("sink-a")}, {QStringLiteral("sink-a")}},
    };
    // The order of the cases matters, since each starts from the outputs the one before left open:
    // the third closes sink-a, the fourth closes sink-b and the last opens sink-a again.
    for (const Case& c : cases) {
        engine.keepOutputsOpen(c.named);
        EXPECT_EQ(backend->attachedDevices(), c.open) << c.name;
        // The engine's own answer has to agree with what is attached at the backend.
        for (const QString& uid : {QStringLiteral("sink-a"), QStringLiteral("sink-b")})
            EXPECT_EQ(engine.isOutputOpen(uid), c.open.contains(uid)) << c.name << " " << uid.toStdString();
    }
}

TEST_F(AudioEngineTest, AnOutputNoLongerNamedStaysOpenWhilePlayedOnOrStillToTakeACommand)
{
    backend->listed = {{QStringLiteral("A"), QStringLiteral("sink-a")}};
    const QString a = QStringLiteral("sink-a");
    AudioPlayer player(writeLevel("level.wav", 0.25f), engine);
    ASSERT_TRUE(player.setCurrentDevice(a));
    EXPECT_TRUE(engine.isOutputOpen(a)) << "a player's own device opens with it";
    player.play();
    // Moving the player does not end the voice already sounding on sink-a, and that voice alone
    // keeps the output open.
    player.setCurrentDevice(QString());
    engine.keepOutputsOpen({});
    EXPECT_TRUE(engine.isOutputOpen(a)) << "it still plays there";

    player.stop();
    engine.keepOutputsOpen({});
    EXPECT_TRUE(engine.isOutputOpen(a)) << "the stop has not reached the output yet";

    std::vector<float> out(2 * Period);
    // This backend renders only inside a start, so the test renders the output itself. One period
    // takes up the stop and is long enough for its fade.
    engine.renderOffline(a, out.data(), Period);
    engine.keepOutputsOpen({});
    EXPECT_FALSE(engine.isOutputOpen(a));
    EXPECT_FALSE(backend->attachedDevices().contains(a));

    // Choosing the device is enough to attach it again; no play is needed.
    ASSERT_TRUE(player.setCurrentDevice(a));
    EXPECT_TRUE(backend->attachedDevices().contains(a)) << "played on again, it opens again";
}
