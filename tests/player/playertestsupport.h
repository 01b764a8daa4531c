#pragma once

#include "platform/audio/audioengine.h"
#include "player/listloader.h"
#include "player/playbackclock.h"
#include "player/playerfinishreceiver.h"
#include "support/apptest.h"
#include "support/wavwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QVector>
#include <algorithm>
#include <cmath>

// A clock the test sets: the time of day and the microsecond counter.
class FakePlaybackClock : public PlaybackClock {
public:
    QDateTime currentDateTime() const override { return now; }
    qint64 microsecondCounter() const override { return micros; }
    void advance(qint64 seconds) { now = now.addSecs(seconds); }
    QDateTime now{QDate(2026, 3, 9), QTime(14, 5, 7)};
    qint64 micros = 1234567;
};

// Set in a child of this program that runs one test whose engine plays to
// the sound server, as the product's does.
inline constexpr char SoundServerChildVariable[] = "VELMORA_TESTS_SOUND_SERVER";

// Players made in tests play through the offline engine. The choice has to
// come before anything creates the engine, whichever suite runs first.
class OfflineAudioEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(SoundServerChildVariable))
            AudioEngine::useOfflineBackend();
    }
};
inline ::testing::Environment* const offlineAudioEnvironment = ::testing::AddGlobalTestEnvironment(new OfflineAudioEnvironment);

// A list loader's ticks, each after the sound files it asked for are prepared.
inline void finishOpeningPlayers(ListLoader& loader)
{
    for (int tick = 0; tick < 1000 && !loader.finished(); ++tick) {
        AudioEngine::instance().waitForPreparations();
        loader.Action();
    }
}

// An App, a finish receiver and a fake clock.
class PlayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setFinishReceiver(new PlayerFinishReceiver(application.get()));
        application->setPlaybackClock(&clock);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        AppTest::TearDown();
    }

    // Plays `seconds` of audio on the default output, then delivers its notices.
    static void render(double seconds)
    {
        AudioEngine& engine = AudioEngine::instance();
        QVector<float> buffer(2 * 4096);
        for (int left = int(seconds * engine.sampleRate()); left > 0; left -= 4096)
            engine.renderOffline(QString(), buffer.data(), std::min(left, 4096));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A sine of the given peak level.
    QString sound(const QString& name, double seconds, int channels = 1, double peakDb = -20.0)
    {
        constexpr int sampleRate = 8000;
        const QString path = home() + QLatin1Char('/') + name;
        WavWriter::write(path, sampleRate, channels,
                         WavWriter::sine(sampleRate, channels, int(seconds * sampleRate), 440.0,
                                         std::pow(10.0, peakDb / 20.0)));
        return path;
    }

    QString logFile() const { return home() + QStringLiteral("/played.txt"); }

    QStringList logLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void logEverything()
    {
        application->setPreference(&Preferences::prefsLogFilesPlayed, true);
        application->setPreference(&Preferences::prefsLogFile, logFile());
    }

    FakePlaybackClock clock;
};
