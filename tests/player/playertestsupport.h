#pragma once

#include "platform/audio/audioengine.h"
#include "player/playbackclock.h"
#include "player/playerfinishreceiver.h"
#include "support/apptest.h"

#include <QDataStream>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <cmath>
#include <numbers>

// A clock the test sets: the time of day and the microsecond counter.
class FakePlaybackClock : public PlaybackClock {
public:
    QDateTime currentDateTime() const override { return now; }
    qint64 microsecondCounter() const override { return micros; }
    void advance(qint64 seconds) { now = now.addSecs(seconds); }
    QDateTime now{QDate(2026, 3, 9), QTime(14, 5, 7)};
    qint64 micros = 1234567;
};

// Writes a 16-bit PCM WAV file holding a sine of the given peak level.
inline QString writeSineWav(const QString& path, double seconds, int channels = 1, double peakDb = -20.0,
                            int sampleRate = 8000)
{
    const qint32 frames = qint32(seconds * sampleRate);
    const qint32 dataBytes = frames * channels * 2;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << qint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(channels) << qint32(sampleRate)
        << qint32(sampleRate * channels * 2) << qint16(channels * 2) << qint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    const double amplitude = 32767.0 * std::pow(10.0, peakDb / 20.0);
    for (qint32 i = 0; i < frames; ++i) {
        const auto sample = qint16(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * i / sampleRate)));
        for (int c = 0; c < channels; ++c)
            out << sample;
    }
    return path;
}

// Players made in tests play through the offline engine. The choice has to
// come before anything creates the engine, whichever suite runs first.
class OfflineAudioEnvironment : public ::testing::Environment {
public:
    void SetUp() override { AudioEngine::useOfflineBackend(); }
};
inline ::testing::Environment* const offlineAudioEnvironment =
    ::testing::AddGlobalTestEnvironment(new OfflineAudioEnvironment);

// An App, a finish receiver and a fake clock.
class PlayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->avFoundationClassMBS = new PlayerFinishReceiver(application.get());
        PlaybackClock::install(&clock);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        PlaybackClock::install(nullptr);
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

    QString sound(const QString& name, double seconds, int channels = 1, double peakDb = -20.0)
    {
        return writeSineWav(home() + QLatin1Char('/') + name, seconds, channels, peakDb);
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
        application->prefsLogFilesPlayed = true;
        application->prefsLogFile = logFile();
    }

    FakePlaybackClock clock;
};
