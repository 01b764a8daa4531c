#include "editors/editorsfixture.h"
#include "platform/audio/audioengine.h"
#include "player/outputdevices.h"
#include "playlist/playlistwindow.h"
#include "prefs/prefswindow.h"
#include "support/privatenullsink.h"
#include "support/tonestrength.h"
#include "support/wavwriter.h"
#include "timed/timedstartwindow.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <array>
#include <cmath>
#include <iostream>
#include <numbers>

namespace {

constexpr int Rate = 48000;

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool inSoundServerChild()
{
    return qEnvironmentVariableIsSet(SoundServerChildVariable);
}

// What a sink's monitor carries, recorded while it lives.
class MonitorRecording {
public:
    explicit MonitorRecording(const QString& sink)
    {
        recorder_.start(QStringLiteral("parec"), {QStringLiteral("-d"), sink + QStringLiteral(".monitor"),
                                                  QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                                  QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(Rate)});
    }
    ~MonitorRecording()
    {
        recorder_.terminate();
        recorder_.waitForFinished(5000);
    }
    bool started() { return recorder_.waitForStarted(5000); }
    void collect() { raw_ += recorder_.readAllStandardOutput(); }

    // In how many 100 ms blocks the frequency sounds.
    int blocksWith(double frequency) const
    {
        const auto* samples = reinterpret_cast<const float*>(raw_.constData());
        const int total = int(raw_.size() / qsizetype(sizeof(float)));
        constexpr int block = Rate / 10;
        int heard = 0;
        for (int b = 0; (b + 1) * block <= total; ++b)
            heard += toneStrength(samples + b * block, block, frequency, Rate) > 0.02;
        return heard;
    }

private:
    QProcess recorder_;
    QByteArray raw_;
};

// Null sinks on the sound server and the device menus of every window. This
// program plays offline, so each test runs again in a child of it whose
// engine plays to the sound server.
class OutputDeviceSoundTest : public EditorsTest {
protected:
    void SetUp() override
    {
        if (!inSoundServerChild())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            GTEST_SKIP() << "parec is not installed";
        EditorsTest::SetUp();
        application->setOurPlayListsFolder(documents() + QStringLiteral("/VelmoraPlayLists"));
        QDir().mkpath(application->ourPlayListsFolder());
        set_ = true;
    }

    void TearDown() override
    {
        if (!set_)
            return;
        delete playlist.data();
        delete timed.data();
        EditorsTest::TearDown();
    }

    static QString studio(const char* letter)
    {
        return QStringLiteral("Studio-%1-%2").arg(QLatin1String(letter)).arg(QCoreApplication::applicationPid());
    }

    static std::unique_ptr<PrivateNullSink> load(const char* letter)
    {
        return std::make_unique<PrivateNullSink>(QStringLiteral("velmora_studio_%1").arg(QLatin1String(letter)),
                                                 studio(letter));
    }

    // The list as start-up takes it.
    void takeTheList()
    {
        application->setOutputDevices(new OutputDevices(application.get()));
        application->outputDevices()->FindOutputComponents();
    }

    // Runs this test again in a child whose engine plays to the sound server.
    void runInChild()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SoundServerChildVariable), QStringLiteral("1"));
        const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!environment.contains(QStringLiteral("PULSE_SERVER")) && !runtime.isEmpty())
            environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:%1/pulse/native").arg(runtime));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        ASSERT_TRUE(child.waitForFinished(100000)) << "the child ends";
        const QByteArray output = child.readAll();
        std::cout << output.toStdString();
        if (output.contains("[  SKIPPED ]"))
            GTEST_SKIP() << "skipped in the child";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << "the child's test passed";
    }

    // The engine's own connection lists the sinks too, or it plays on the default.
    static bool engineLists(const QStringList& sinks)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QStringList listed;
            for (const AudioDevice& device : AudioEngine::instance().devices())
                listed << device.uid;
            if (std::all_of(sinks.begin(), sinks.end(), [&](const QString& sink) { return listed.contains(sink); }))
                return true;
            runEventLoopFor(100);
        }
        return false;
    }

    QString tone(const QString& name, double frequency)
    {
        const QString file = home() + QStringLiteral("/%1.wav").arg(name);
        EXPECT_TRUE(WavWriter::write(file, Rate, 1, WavWriter::sine(Rate, 1, 2 * Rate, frequency, 0.3)));
        return file;
    }

    // The user picks the device of that name in the menu.
    static void choose(QComboBox* menu, const QString& device)
    {
        const int row = menu->findText(device);
        ASSERT_GT(row, 0) << device.toStdString() << " is offered";
        menu->setCurrentIndex(row);
        emit menu->activated(row);
    }

    std::unique_ptr<PrivateNullSink> sinkA, sinkB;
    QPointer<PlayListWindow> playlist;
    QPointer<TimedStartWindow> timed;

private:
    bool set_ = false;
};

// A cart given Studio-A in Cart Options, a playlist given Studio-B in its
// menu, a timed list given Studio-A in its menu and a cart on the default
// device, which Preferences set to Studio-B, all sound at once, each in a
// tone of its own: each tone is heard on its own sink and not on the other.
TEST_F(OutputDeviceSoundTest, EverySourceIsHeardOnTheSinkChosenForItAndOnNoOther)
{
    if (!inSoundServerChild()) {
        runInChild();
        return;
    }
    sinkA = load("A");
    sinkB = load("B");
    if (!sinkA->loaded() || !sinkB->loaded())
        GTEST_SKIP() << "no sound server reachable";
    takeTheList();
    ASSERT_TRUE(engineLists({sinkA->name(), sinkB->name()}));
    const QString studioA = studio("A"), studioB = studio("B");
    constexpr double cartTone = 440, playlistTone = 660, timedTone = 990, defaultTone = 1320;

    QPointer<PrefsWindow> prefs = PrefsWindow::ShowShared();
    choose(prefs->PopupMenuSoundDevice, studioB);
    prefs->OKPushButton_Action();
    releaseClosed();
    EXPECT_EQ(application->preferences().soundOutputDevice, studioB);

    CartClass& routed = *rack->cart(0);
    routed.SetFile(tone(QStringLiteral("cart"), cartTone), QStringLiteral("Cart"));
    CartEditWindow& options = openDialog(routed);
    choose(options.PopupSoundOutputDevice, studioA);
    options.OKButton_Action();
    releaseClosed();
    EXPECT_EQ(routed.soundOutputDevice, studioA);
    CartClass& onDefault = *rack->cart(1);
    onDefault.SetFile(tone(QStringLiteral("default"), defaultTone), QStringLiteral("Default"));

    playlist = new PlayListWindow;
    playlist->AddFile(tone(QStringLiteral("playlist"), playlistTone), QStringLiteral("Entry"), 0, 0);
    playlist->SetSoundOutputDevices();
    choose(playlist->PopupSoundOutputDevice, studioB);

    timed = new TimedStartWindow;
    timed->AddFile(tone(QStringLiteral("timed"), timedTone), QByteArray("Timed"), 3600);
    timed->SetSoundOutputDevices();
    choose(timed->PopupSoundOutputDevice, studioA);
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(1, 0));

    MonitorRecording onA(sinkA->name()), onB(sinkB->name());
    ASSERT_TRUE(onA.started() && onB.started());
    runEventLoopFor(500);
    routed.Play();
    onDefault.Play();
    playlist->PlayButton_Action();
    timed->ScheduleTimer_Action();
    // A null sink hands its audio on in blocks of up to two seconds.
    for (int waited = 0; waited < 15000; waited += 250) {
        runEventLoopFor(250);
        onA.collect();
        onB.collect();
        if (waited >= 3000 && onA.blocksWith(cartTone) >= 15 && onA.blocksWith(timedTone) >= 15
            && onB.blocksWith(playlistTone) >= 15 && onB.blocksWith(defaultTone) >= 15)
            break;
    }
    runEventLoopFor(500);
    onA.collect();
    onB.collect();

    EXPECT_GE(onA.blocksWith(cartTone), 15) << "the cart on Studio-A";
    EXPECT_GE(onA.blocksWith(timedTone), 15) << "the timed entry on Studio-A";
    EXPECT_GE(onB.blocksWith(playlistTone), 15) << "the playlist on Studio-B";
    EXPECT_GE(onB.blocksWith(defaultTone), 15) << "the default device, Studio-B";
    EXPECT_EQ(onB.blocksWith(cartTone), 0);
    EXPECT_EQ(onB.blocksWith(timedTone), 0);
    EXPECT_EQ(onA.blocksWith(playlistTone), 0);
    EXPECT_EQ(onA.blocksWith(defaultTone), 0);
}

// A playlist stored with Studio-B, opened while only Studio-A is there:
// it shows Studio-B as not available, and once the sink comes it is offered
// and the playlist is heard on it.
TEST_F(OutputDeviceSoundTest, AStoredSinkThatComesAfterTheStartIsUsedOnceItIsThere)
{
    if (!inSoundServerChild()) {
        runInChild();
        return;
    }
    sinkA = load("A");
    if (!sinkA->loaded())
        GTEST_SKIP() << "no sound server reachable";
    takeTheList();
    const QString studioB = studio("B");
    playlist = new PlayListWindow;
    playlist->soundOutputDevice = studioB;
    playlist->AddFile(tone(QStringLiteral("playlist"), 660), QStringLiteral("Entry"), 0, 0);
    playlist->SetSoundOutputDevices();
    EXPECT_EQ(playlist->PopupSoundOutputDevice->currentText(), studioB + QStringLiteral(" (not available)"));

    sinkB = load("B");
    ASSERT_TRUE(sinkB->loaded());
    for (int waited = 0; playlist->PopupSoundOutputDevice->currentText() != studioB && waited < 10000; waited += 50)
        runEventLoopFor(50);
    EXPECT_EQ(playlist->PopupSoundOutputDevice->currentText(), studioB) << "the menu followed the list";
    EXPECT_EQ(playlist->soundOutputDevice, studioB);
    ASSERT_TRUE(engineLists({sinkA->name(), sinkB->name()}));

    MonitorRecording onA(sinkA->name()), onB(sinkB->name());
    ASSERT_TRUE(onA.started() && onB.started());
    runEventLoopFor(500);
    playlist->PlayButton_Action();
    for (int waited = 0; waited < 15000 && onB.blocksWith(660) < 15; waited += 250) {
        runEventLoopFor(250);
        onA.collect();
        onB.collect();
    }
    runEventLoopFor(500);
    onA.collect();
    EXPECT_GE(onB.blocksWith(660), 15) << "heard on Studio-B";
    EXPECT_EQ(onA.blocksWith(660), 0) << "not on Studio-A";
}

} // namespace
