#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <memory>

class AudioPlayer;

// A loaded sound file with its player: the only way anything plays audio.
// Adds to the player an in and an out point, a done flag for the owners'
// polls, a volume on the 0..255 scale, a 16.16 rate, 0..255 meter levels and
// the title, log flag and start of the current play for the played-files log.
// Without a player (a file that could not be opened) every operation is harmless.
class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    QString title; // of the last Play; written into the log line
    bool shouldLog = false; // the doLogging flag of the last Play
    QString file; // given to OpenSoundFile, kept even when it could not be opened
    QString originalFile; // the cart's own file when `file` is a reload copy of it
    std::unique_ptr<AudioPlayer> player; // null before OpenSoundFile and when the file failed
    QString lastError; // the player's error text from the last open
    bool isDone = false; // the end of the file, or of the active segment, was reached
    double startTime = 0.0; // wall-clock seconds at the last Play; 0: nothing left to log
    double playbackStartTime = 0.0; // the in point
    double playbackEndTime = 0.0; // the out point, seconds from the start of the file; <= 0: none

    // A player that opened its file and has audio to play.
    bool hasAudio() const;

    double Duration() const;
    double Volume() const; // 0..255
    void setVolume(double v);
    double time() const;
    void setTime(double seconds);
    qint64 Rate() const; // 16.16 written, the player's rate truncated when read
    void setRate(qint64 r);

    // Routes the player to the device of that name: of equal names the last
    // listed wins; an unlisted or empty name gives the default output. The
    // channel numbers and the identifiers do not choose anything.
    void SetOutputDevice(const QString& deviceName, qint64 leftChannel, qint64 rightChannel,
                         const QVector<qint64>& deviceIDs, const QStringList& deviceNames, const QStringList& deviceUIDs);
    void OpenSoundFile(const QString& path);
    void Poll();
    void Stop(); // pauses, keeping the position, and logs the play
    void Play(const QString& playTitle, bool doLogging, bool loop);
    void GoToBeginning(); // the start of the file, not the in point
    bool IsDone() const { return isDone; }
    double TimeScale() const { return 1.0; }
    qint64 LoadIntoRam(double start, double length, qint64 flags);
    // Raises `left` and `right` to the channels' peak levels on the 0..255 scale.
    void DoSoundMetering(qint64& left, qint64& right);
    void SetActiveSegment(double start, double length);
    void GoToEnd();
    void LogPlayback();
    void ResumePlay(const QString& title, bool doLogging);

    // Every wrapper alive now, for the finish receiver's search, in no order.
    static const QList<SoundPlayer*>& existing();

private:
    void connectFinish();
    void sendSegment();
    void prepareStart();

    bool looping_ = false;
    qsizetype slot_; // where it stands in existing()
};
