#pragma once

#include "platform/audio/mixercommand.h"
#include "platform/audio/voice.h"

#include <QObject>
#include <QString>
#include <memory>

class AudioEngine;

// Plays one sound file, in place of the operating system's audio player.
// Lives on the GUI thread; every call returns at once and never fails: a file
// that cannot be decoded gives a player without audio.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(const QString& path, QObject* parent = nullptr);
    AudioPlayer(const QString& path, AudioEngine& engine, QObject* parent = nullptr);
    ~AudioPlayer() override;

    bool hasAudio() const;
    QString errorText() const;

    // Hot start: decodes about half a second from the current position and
    // keeps it, so that play() sounds from its first frame in the next period.
    void prepareToPlay();
    // The same for a play that will start at `seconds`, wherever the player
    // stands now: a player left at the end of its file keeps the audio its
    // next play needs.
    void prepareToPlayFrom(double seconds);
    // The hot-start audio asked for last is decoded.
    bool isPrepared() const;
    // ... and it serves a play from `seconds`.
    bool isPreparedFrom(double seconds) const;

    void play();
    void pause();
    void stop(); // pauses and releases the audio read ahead; the position stays
    bool isPlaying() const;

    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    int numberOfChannels() const;

    void setVolume(double v); // clamped to 0..1
    double volume() const;
    // Magnitude clamped to 0.5..2, 0 = normal speed, negative = backwards;
    // tempo changes keep the pitch.
    void setRate(double r);
    double rate() const;
    void setNumberOfLoops(int n); // -1 endless, 0 once, n: n more times
    int numberOfLoops() const;
    // Loop segment for a looping player; outPoint <= 0 = the whole file.
    void setSegment(double inPoint, double outPoint);

    void updateMeters();
    // Peak since the last updateMeters, in dBFS; -160 for silence.
    double peakPowerForChannel(int channel) const;

    // "" = the default output. Refused (false) for a device the server does not
    // list, taken while its list is not yet in; takes effect at the next play().
    bool setCurrentDevice(const QString& uid);
    QString currentDevice() const;

signals:
    // On the GUI thread, when play reaches the end of the file; never while
    // looping or paused. False when the play could not start: every voice
    // of its output was in use.
    void finishedPlaying(bool success);

private:
    friend class AudioEngine;
    void finishedOnEngine();
    qint64 currentFrame() const;
    qint64 toFrames(double seconds) const;
    void prepareFrame(qint64 at);
    void send(MixerCommand command);
    void changePlan(bool followPlayer);
    void changeLoops();

    AudioEngine& engine_;
    std::shared_ptr<Voice> voice_;
    DecodePlan plan_;
    QString device_;
    QString playingOn_;
    double volume_ = 1.0;
    double rate_ = 1.0;
    bool playing_ = false;
    bool regenerate_ = false; // stop() let go of the read-ahead; play() asks afresh
    bool resumes_ = false; // a play cut off where the next play goes on: it fades in
    qint64 position_ = 0; // frames; the answer while the last position command is on its way
    quint64 positionSeq_ = 0; // the last command that set the position
    quint64 seq_ = 0;
    quint64 finishesAtStart_ = 0;
    quint64 refusalsAtStart_ = 0;
    float peaks_[2] = {0.0f, 0.0f};
};
