#include "platform/audio/audioengine.h"

#include "common/logcategories.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/backgroundpriority.h"
#include "platform/audio/decoderworker.h"
#include "platform/audio/mixer.h"
#include "platform/audio/offlineoutputbackend.h"
#include "platform/audio/pulseoutputbackend.h"
#include "platform/audio/voice.h"
#include "platform/os/freedmemory.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace {

struct OfflineChoice {
    bool chosen = false;
    int sampleRate = 48000;
    int periodFrames = 256;
};

OfflineChoice& offlineChoice()
{
    static OfflineChoice choice;
    return choice;
}

std::unique_ptr<AudioOutputBackend> defaultBackend()
{
    if (offlineChoice().chosen)
        return std::make_unique<OfflineOutputBackend>(offlineChoice().sampleRate);
    return std::make_unique<PulseOutputBackend>();
}

} // namespace

AudioEngine& AudioEngine::instance()
{
    static AudioEngine engine(defaultBackend(), offlineChoice().periodFrames);
    return engine;
}

void AudioEngine::useOfflineBackend(int sampleRate, int periodFrames)
{
    offlineChoice() = {true, sampleRate, periodFrames};
}

AudioEngine::AudioEngine(std::unique_ptr<AudioOutputBackend> backend, int periodFrames, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), periodFrames_(std::max(1, periodFrames))
{
    DecoderWorker::FinishedHandler onFinished;
    if (!backend_->rendersOnRequest())
        onFinished = [this](quint64 id) { postFinished(id); };
    worker_ = std::make_unique<DecoderWorker>(std::move(onFinished));
    // One core stays with the GUI thread, which opens the racks' windows and
    // wires each prepared player to its cart while the others prepare.
    preparers_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(releaseDelayMs);
    connect(&releaseTimer_, &QTimer::timeout, this, &AudioEngine::ReleaseAfterPreparing);
    backlogTimer_.setSingleShot(true);
    backlogTimer_.setInterval(backlogRetryMs);
    connect(&backlogTimer_, &QTimer::timeout, this, &AudioEngine::CommitBacklog);
    // Opened well before the first play: a sound server's idle sink may have
    // rendered seconds ahead, and a stream that comes only with the first
    // play would be heard that much late. Idle, the stream is corked.
    if (!backend_->rendersOnRequest())
        mixerFor(QString());
    backend_->setServerListener([this](bool available) {
        QMetaObject::invokeMethod(
            this, [this, available] { noteServer(available); }, Qt::QueuedConnection);
    });
}

AudioEngine::~AudioEngine()
{
    backend_->setServerListener({});
    preparers_.waitForDone();
    for (auto& [uid, mixer] : mixers_)
        backend_->detach(mixer.get());
    worker_.reset();
    backend_.reset();
}

QList<AudioDevice> AudioEngine::devices() const
{
    return backend_->devices();
}

int AudioEngine::sampleRate() const
{
    return backend_->sampleRate();
}

bool AudioEngine::isOffline() const
{
    return backend_->rendersOnRequest();
}

qint64 AudioEngine::audioMemoryBytes() const
{
    return worker_->memoryBytes();
}

quint64 AudioEngine::underruns() const
{
    quint64 total = 0;
    for (const auto& [uid, mixer] : mixers_)
        total += mixer->underruns();
    return total;
}

quint64 AudioEngine::serverUnderflows() const
{
    return backend_->serverUnderflows();
}

quint64 AudioEngine::decoderVisits() const
{
    return worker_->visits();
}

quint64 AudioEngine::commandsWaiting() const
{
    quint64 waiting = 0;
    for (const auto& [uid, mixer] : mixers_)
        waiting += mixer->pushed() - mixer->applied();
    return waiting;
}

void AudioEngine::renderOffline(const QString& deviceUid, float* out, int frames)
{
    if (!isOffline()) {
        std::fill(out, out + 2 * qMax(frames, 0), 0.0f);
        return;
    }
    Mixer& target = mixerFor(deviceUid);
    commit();
    // Pauses queued for other devices free their voices to play here, the
    // fades of their stops cut short, as those devices are not rendered.
    for (auto& [uid, mixer] : mixers_) {
        if (mixer.get() == &target)
            continue;
        mixer->applyCommands();
        mixer->endRamps();
    }
    for (int done = 0; done < frames;) {
        const int period = std::min(periodFrames_, frames - done);
        if (decoderWanted_.exchange(false, std::memory_order_acq_rel))
            worker_->waitIdle();
        target.render(out + 2 * done, period);
        done += period;
    }
    quint64 id = 0;
    for (auto& [uid, mixer] : mixers_)
        while (mixer->takeFinished(id))
            postFinished(id);
}

void AudioEngine::prepare(const QString& path, const void* owner)
{
    auto promise = std::make_shared<std::promise<std::shared_ptr<Voice>>>();
    prepared_.emplace(path, Preparation{owner, promise->get_future().share()});
    const quint64 id = ++lastVoiceId_;
    const int rate = sampleRate();
    pendingPreparations_.fetch_add(1, std::memory_order_relaxed);
    preparers_.start([this, promise, id, path, rate] {
        BackgroundPriority::lowerCurrentThread();
        promise->set_value(std::make_shared<Voice>(id, path, rate));
        pendingPreparations_.fetch_sub(1, std::memory_order_release);
    });
    releaseTimer_.start();
}

void AudioEngine::ReleaseAfterPreparing()
{
    if (pendingPreparations_.load(std::memory_order_acquire) > 0) {
        releaseTimer_.start();
        return;
    }
    // Off the event loop: the release holds each heap's lock while it walks it.
    preparers_.start([] {
        BackgroundPriority::lowerCurrentThread();
        ReleaseFreedMemory();
    });
}

void AudioEngine::claimPrepared(const QString& path, const void* owner)
{
    const auto [first, last] = prepared_.equal_range(path);
    const auto own = std::find_if(first, last, [owner](const auto& entry) { return entry.second.owner == owner; });
    if (own == last || own == first)
        return;
    // Put just before the first of its path, it is the one takePrepared finds.
    prepared_.insert(first, prepared_.extract(own));
}

bool AudioEngine::isPreparing(const QString& path, const void* owner) const
{
    const auto [first, last] = prepared_.equal_range(path);
    return std::any_of(first, last, [owner](const auto& entry) {
        return entry.second.owner == owner
               && entry.second.voice.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
}

void AudioEngine::waitForPreparations()
{
    preparers_.waitForDone();
}

void AudioEngine::dropPrepared(const void* owner)
{
    std::erase_if(prepared_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

std::shared_ptr<Voice> AudioEngine::takePrepared(const QString& path)
{
    const auto it = prepared_.find(path);
    if (it == prepared_.end())
        return nullptr;
    std::shared_ptr<Voice> voice = it->second.voice.get();
    prepared_.erase(it);
    return voice;
}

std::shared_ptr<Voice> AudioEngine::createVoice(const QString& path, AudioPlayer* player)
{
    std::shared_ptr<Voice> voice = takePrepared(path);
    if (!voice) {
        ++unpreparedOpens_;
        voice = std::make_shared<Voice>(++lastVoiceId_, path, sampleRate());
    }
    players_.insert(voice->id, player);
    if (voice->hasAudio())
        worker_->add(voice);
    return voice;
}

void AudioEngine::releaseVoice(std::shared_ptr<Voice> voice)
{
    players_.remove(voice->id);
    if (voice->hasAudio())
        worker_->retire(std::move(voice));
}

Mixer& AudioEngine::mixerFor(const QString& deviceUid)
{
    auto it = mixers_.find(deviceUid);
    if (it != mixers_.end()) {
        if (closedOutputs_.remove(deviceUid))
            backend_->attach(deviceUid, it->second.get());
        return *it->second;
    }
    auto mixer = std::make_unique<Mixer>(decoderWanted_);
    Mixer& made = *mixer;
    mixers_.emplace(deviceUid, std::move(mixer));
    worker_->addMixer(&made);
    backend_->attach(deviceUid, &made);
    return made;
}

void AudioEngine::keepOutputsOpen(const QStringList& deviceUids)
{
    // The default output opens with the engine.
    for (const QString& uid : deviceUids)
        if (!uid.isEmpty() && hasDevice(uid))
            mixerFor(uid);
    const QSet<QString> named(deviceUids.begin(), deviceUids.end());
    for (const auto& [uid, mixer] : mixers_) {
        if (uid.isEmpty() || named.contains(uid) || closedOutputs_.contains(uid) || !outputUnused(uid, *mixer))
            continue;
        backend_->detach(mixer.get());
        // Never rendered again, it lets go at once the voices still fading
        // out there, which would otherwise wait for it to play anywhere.
        mixer->endRamps();
        closedOutputs_.insert(uid);
    }
}

bool AudioEngine::isOutputOpen(const QString& deviceUid) const
{
    return mixers_.count(deviceUid) > 0 && !closedOutputs_.contains(deviceUid);
}

bool AudioEngine::outputUnused(const QString& deviceUid, const Mixer& mixer) const
{
    // A command still on its way would never be applied by a closed output,
    // and the voices it names would wait for it for good.
    if (mixer.applied() < mixer.pushed())
        return false;
    return std::none_of(players_.begin(), players_.end(), [&](const AudioPlayer* player) {
        return player->device_ == deviceUid || (player->playing_ && player->playingOn_ == deviceUid);
    });
}

bool AudioEngine::hasDevice(const QString& deviceUid) const
{
    // Until the devices are known, a device is taken on trust: its output
    // plays on the default one if it turns out to be absent.
    if (deviceUid.isEmpty() || !backend_->devicesKnown())
        return true;
    const QList<AudioDevice> list = devices();
    return std::any_of(list.begin(), list.end(), [&](const AudioDevice& d) { return d.uid == deviceUid; });
}

void AudioEngine::send(Mixer& mixer, const MixerCommand& command)
{
    mixer.push(command);
    if (mixer.backlogged())
        drainBacklog(mixer);
    scheduleCommit();
    wakeWorker();
}

// The queue holds thousands of commands; it fills only when nothing renders
// for a while. Only the thread that renders applies commands: on the offline
// backend that is this one; otherwise what waits goes in at later commits,
// and the GUI thread never waits for room.
void AudioEngine::drainBacklog(Mixer& mixer)
{
    commit();
    if (isOffline()) {
        mixer.applyCommands();
        commit();
    } else if (!backlogTimer_.isActive()) {
        backlogTimer_.start();
    }
}

void AudioEngine::CommitBacklog()
{
    commit();
    if (std::any_of(mixers_.begin(), mixers_.end(), [](const auto& entry) { return entry.second->backlogged(); }))
        backlogTimer_.start();
}

void AudioEngine::scheduleCommit()
{
    // Without a running event loop (start-up, tests) there is no end of event to wait for.
    if (QThread::currentThread()->loopLevel() == 0 || thread() != QThread::currentThread()) {
        commit();
        return;
    }
    if (commitScheduled_)
        return;
    commitScheduled_ = true;
    QMetaObject::invokeMethod(this, &AudioEngine::commit, Qt::QueuedConnection);
}

void AudioEngine::commit()
{
    commitScheduled_ = false;
    for (auto& [uid, mixer] : mixers_) {
        Mixer* target = mixer.get();
        if (target->takeStarted())
            backend_->starting(target, [target] { target->commit(); });
        else
            target->commit();
    }
}

void AudioEngine::noteServer(bool available)
{
    // Only a change of a server once reached is news: away after reached, back after away.
    const bool news = available ? serverState_ == 0 : serverState_ == 1;
    if (available || serverState_ == 1)
        serverState_ = available ? 1 : 0;
    if (!news)
        return;
    if (available)
        qCDebug(audioLog) << "The sound server is back";
    else
        qCWarning(audioLog) << "The sound server has gone away; carts play silently until it is back";
    emit serverAvailabilityChanged(available);
}

void AudioEngine::wakeWorker()
{
    decoderWanted_.store(true, std::memory_order_release);
    worker_->wake();
}

void AudioEngine::postFinished(quint64 voiceId)
{
    QMetaObject::invokeMethod(
        this, [this, voiceId] { deliverFinished(voiceId); }, Qt::QueuedConnection);
}

void AudioEngine::deliverFinished(quint64 voiceId)
{
    if (AudioPlayer* player = players_.value(voiceId))
        player->finishedOnEngine();
}
