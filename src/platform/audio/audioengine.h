#pragma once

#include "platform/audio/audiodevice.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <map>
#include <memory>

class AudioOutputBackend;
class AudioPlayer;
class DecoderWorker;
class Mixer;
struct MixerCommand;
class Voice;

// One per process: owns the output backend, the decoder worker and one mixer
// per open output device. Players reach it through AudioPlayer only.
class AudioEngine : public QObject {
    Q_OBJECT
public:
    // Created on first use: the sound server, or a silent output clocked in
    // real time while no server answers.
    static AudioEngine& instance();
    // For tests and benchmarks: call before the first use of instance().
    // Renders only on request, exactly the frames asked for.
    static void useOfflineBackend(int sampleRate = 48000, int periodFrames = 256);

    explicit AudioEngine(std::unique_ptr<AudioOutputBackend> backend, int periodFrames = 256,
                         QObject* parent = nullptr);
    ~AudioEngine() override;

    // The sound server's sinks, asked afresh on every call.
    QList<AudioDevice> devices() const;
    // Offline backend only; "" = the default device. Renders in periods,
    // with the decoder caught up before each, so results are deterministic.
    void renderOffline(const QString& deviceUid, float* interleavedStereo, int frames);

    int sampleRate() const;
    bool isOffline() const;
    // Decoded audio held by every player (hot-start heads and blocks read ahead).
    qint64 audioMemoryBytes() const;
    // Periods in which a playing player had no decoded audio ready.
    quint64 underruns() const;

private:
    friend class AudioPlayer;
    std::shared_ptr<Voice> createVoice(const QString& path, AudioPlayer* player);
    void releaseVoice(std::shared_ptr<Voice> voice);
    Mixer& mixerFor(const QString& deviceUid);
    bool hasDevice(const QString& deviceUid) const;
    void send(Mixer& mixer, const MixerCommand& command);
    void wakeWorker();
    void postFinished(quint64 voiceId);
    void deliverFinished(quint64 voiceId);

    std::unique_ptr<AudioOutputBackend> backend_;
    int periodFrames_;
    std::atomic<bool> decoderWanted_ {false};
    std::map<QString, std::unique_ptr<Mixer>> mixers_;
    std::unique_ptr<DecoderWorker> worker_;
    QHash<quint64, AudioPlayer*> players_;
    quint64 lastVoiceId_ = 0;
};
