#pragma once

#include "platform/audio/audiodevice.h"

#include <QList>
#include <QString>

// Called by a backend's real-time thread for the next block of output.
// Fills interleaved stereo floats; must never block.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    virtual void render(float* interleavedStereo, int frames) = 0;
};

// Where mixed audio goes: the sound server, or nowhere until asked (offline).
class AudioOutputBackend {
public:
    virtual ~AudioOutputBackend() = default;
    virtual int sampleRate() const = 0;
    // Offline backends never call renderers themselves: the engine renders on request.
    virtual bool rendersOnRequest() const = 0;
    virtual QList<AudioDevice> devices() const = 0;
    // Starts pulling from renderer for the device ("" = the default output).
    virtual void attach(const QString& deviceUid, AudioRenderer* renderer) = 0;
    // After it returns the renderer is never called again.
    virtual void detach(AudioRenderer* renderer) = 0;
};
