#pragma once

#include "player/playeropening.h"

#include <QString>

// The player of one playlist entry, as the transport and the sequencer drive
// it: positions and lengths in seconds, levels on the 0..255 scale. Without a
// loaded file every operation is harmless and every read gives 0.
class PlaylistPlayer {
public:
    virtual ~PlaylistPlayer() = default;

    virtual double Duration() const = 0;
    virtual double time() const = 0;
    virtual void setTime(double seconds) = 0;
    virtual double TimeScale() const { return 1.0; }
    virtual void setVolume(double level) = 0;
    // The in point from which Play starts.
    virtual void setPlaybackStartTime(double seconds) = 0;
    virtual void Play(const QString& title, bool doLogging, bool loop) = 0;
    virtual void ResumePlay(const QString& title, bool doLogging) = 0;
    virtual void Stop() = 0;
    virtual void GoToBeginning() = 0;
    virtual bool IsDone() const = 0;
    // Sounding now: started or resumed, and neither stopped nor ended since.
    virtual bool IsPlaying() const = 0;
    virtual void Poll() = 0;
    // Sends the player to the output device of that name; "" is the default.
    virtual void Route(const QString& device, qint64 leftChannel, qint64 rightChannel) = 0;
    // A player made before its file is opened, waiting for the list's loader;
    // none once open, or for a player that opens at once.
    virtual PlayerOpening* opening() { return nullptr; }
    // Opens the file of a waiting player now.
    virtual void open() {}
    // Lets go of the sound file and its hot start, keeping the length, so
    // that an entry far from playing costs next to nothing; false while it
    // sounds, when it keeps them.
    virtual bool letGo() { return true; }
    // A player let go waits for the list's loader again, so that its sound
    // is prepared on a worker before it is wanted.
    virtual void getReady() {}
    // A player let go, or waiting, takes the length another entry of its file
    // read, and waits no more.
    virtual void takeLength(double) {}
};
