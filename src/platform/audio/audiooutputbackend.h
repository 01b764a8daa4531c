#pragma once

#include "platform/audio/audiodevice.h"

#include <QList>
#include <QString>
#include <functional>

// Called by a backend's real-time thread for the next block of output.
// Fills interleaved stereo floats; must never block.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    virtual void render(float* interleavedStereo, int frames) = 0;
    // Frames rendered in a row with nothing to play, up to now.
    virtual qint64 silentFrames() const { return 0; }
    // Applies the committed commands and adds the voices they start, mixed
    // for `frames`, to `mix`: the frames already written after the ones the
    // output plays next. Voices that were playing are not rendered again, so
    // the span can be written over what is queued. False when none started.
    virtual bool renderStartsOver(float*, int) { return false; }
};

// Where mixed audio goes: the sound server, or nowhere until asked (offline).
class AudioOutputBackend {
public:
    virtual ~AudioOutputBackend() = default;
    virtual int sampleRate() const = 0;
    // Offline backends never call renderers themselves: the engine renders on request.
    virtual bool rendersOnRequest() const = 0;
    // The devices as last listed; never waits for the sound server.
    virtual QList<AudioDevice> devices() const = 0;
    // False while no listing has come in: any device may yet be there.
    virtual bool devicesKnown() const { return true; }
    // Starts pulling from renderer for the device ("" = the default output).
    virtual void attach(const QString& deviceUid, AudioRenderer* renderer) = 0;
    // After it returns the renderer is never called again.
    virtual void detach(AudioRenderer* renderer) = 0;
    // Called on the GUI thread when the renderer has something to start:
    // calls commit, which makes the start take effect, and sees that the
    // output sounds it as soon as it can, also one that went quiet to save work.
    virtual void starting(AudioRenderer*, const std::function<void()>& commit) { commit(); }
    // Called on a backend thread with true when the sound server becomes
    // reachable and false when it goes away; set once, right after creation.
    virtual void setServerListener(std::function<void(bool available)>) {}
    // Underflows the sound server reported on our streams.
    virtual quint64 serverUnderflows() const { return 0; }
};
