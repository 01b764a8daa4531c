#pragma once

#include "platform/audio/audiodevice.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <future>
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

    explicit AudioEngine(std::unique_ptr<AudioOutputBackend> backend, int periodFrames = 256, QObject* parent = nullptr);
    ~AudioEngine() override;

    // The sound server's sinks as it last listed them; never waits for the server.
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
    // Underflows the sound server reported on our output streams.
    quint64 serverUnderflows() const;
    // Times the decoder worker looked at a player's audio, for tests and benchmarks.
    quint64 decoderVisits() const;

    // Opens `path` on a worker thread, probes it and decodes its hot-start
    // audio, for the next player made on that path, which then opens at once.
    // The preparations of one owner are dropped together with dropPrepared().
    void prepare(const QString& path, const void* owner);
    // The next player made on `path` takes `owner`'s preparation of it: owners
    // that prepared the same file each use their own, so that none drops one
    // another still waits for.
    void claimPrepared(const QString& path, const void* owner);
    // A preparation of `path` by `owner` is still at work.
    bool isPreparing(const QString& path, const void* owner) const;
    void dropPrepared(const void* owner);
    // Players that found no preparation and opened their file on the calling
    // thread, for tests and benchmarks.
    quint64 unpreparedOpens() const { return unpreparedOpens_; }
    // Every file prepared went through a decoder on one of the workers: a
    // while after the last preparation, racks being loaded, what they freed
    // is handed back to the system instead of staying resident in their
    // heaps. The timer's action.
    void ReleaseAfterPreparing();
    static constexpr int releaseDelayMs = 3000;
    // Returns once every preparation asked for so far is done.
    void waitForPreparations();
    // The workers preparations run on: tests hold them to keep one in flight.
    QThreadPool& preparers() { return preparers_; }

    // The outputs that loaded carts and lists name ("" = the default output,
    // always open): each opens now, so that the first play on it is as quick
    // as on the default; an output no longer named closes once no player
    // plays on it, names it or has a command on its way to it.
    void keepOutputsOpen(const QStringList& deviceUids);
    bool isOutputOpen(const QString& deviceUid) const;

    // The commands sent so far reach the mixers together. Called by itself
    // once the current event is handled, so that the starts one event asks
    // for sound in the same period.
    void commit();
    // Commands that found a mixer's queue full go in as it empties: the
    // timer's action while any wait.
    void CommitBacklog();
    static constexpr int backlogRetryMs = 2;
    // Commands sent that no mixer has applied yet, for tests.
    quint64 commandsWaiting() const;

signals:
    // The sound server went away (false; playback goes on to a silent clock)
    // or came back (true). Not raised for the first connection.
    void serverAvailabilityChanged(bool available);

private:
    friend class AudioPlayer;
    std::shared_ptr<Voice> createVoice(const QString& path, AudioPlayer* player);
    void releaseVoice(std::shared_ptr<Voice> voice);
    Mixer& mixerFor(const QString& deviceUid);
    bool hasDevice(const QString& deviceUid) const;
    // Nothing plays on the output or is on its way to it, and no player names it.
    bool outputUnused(const QString& deviceUid, const Mixer& mixer) const;
    void send(Mixer& mixer, const MixerCommand& command);
    void drainBacklog(Mixer& mixer);
    void wakeWorker();
    void postFinished(quint64 voiceId);
    void deliverFinished(quint64 voiceId);
    void scheduleCommit();
    std::shared_ptr<Voice> takePrepared(const QString& path);
    void noteServer(bool available);

    struct Preparation {
        const void* owner = nullptr;
        std::shared_future<std::shared_ptr<Voice>> voice;
    };

    std::unique_ptr<AudioOutputBackend> backend_;
    int periodFrames_;
    std::atomic<bool> decoderWanted_{false};
    std::map<QString, std::unique_ptr<Mixer>> mixers_;
    // Closed outputs keep their mixer, which the decoder worker holds, for
    // the next time one is named or played on.
    QSet<QString> closedOutputs_;
    std::unique_ptr<DecoderWorker> worker_;
    QHash<quint64, AudioPlayer*> players_;
    quint64 lastVoiceId_ = 0;
    bool commitScheduled_ = false;
    std::multimap<QString, Preparation> prepared_;
    quint64 unpreparedOpens_ = 0;
    QThreadPool preparers_;
    std::atomic<int> pendingPreparations_{0};
    QTimer releaseTimer_;
    QTimer backlogTimer_;
    int serverState_ = -1; // -1 never reached, 0 away after it was reached, 1 reachable
};
