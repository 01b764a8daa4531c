/*
 * Keeps the parallel device arrays, which Build rewrites whole from the sink list or, offline,
 * from the engine's own devices. Follow adopts a sink list and ties its change signal to Build, so
 * later changes take the same path as the first fill. UidOf searches the arrays that the last
 * Build left.
 */
#include "player/outputdevices.h"

#include "platform/audio/audioengine.h"
#include "platform/pulse/pulsesinklist.h"

#include <algorithm>

OutputDevices::OutputDevices(QObject* parent) : QObject(parent) {}

OutputDevices::OutputDevices(PulseSinkList* sinks, QObject* parent) : QObject(parent)
{
    Follow(sinks);
}

void OutputDevices::Follow(PulseSinkList* sinks)
{
    sinks_ = sinks;
    sinks_->setParent(this);
    connect(sinks_, &PulseSinkList::sinksChanged, this, [this] { Build(sinks_->sinks()); });
}

void OutputDevices::FindOutputComponents()
{
    // The offline engine has outputs of its own, which never change.
    if (!sinks_ && !AudioEngine::instance().isOffline())
        Follow(new PulseSinkList);
    // Still no sink list means the offline engine: its devices are read once for this call and
    // nothing is followed.
    if (!sinks_) {
        Build(AudioEngine::instance().devices());
        return;
    }
    sinks_->waitForFirstAnswer(FirstAnswerTimeoutMs);
    Build(sinks_->sinks());
}

void OutputDevices::Build(const QList<AudioDevice>& devices)
{
    const QStringList uidsBefore = outputComponentUIDs;
    const QStringList namesBefore = outputComponentNames;
    numOutputComponents = 0;
    outputComponentIDs = {0};
    outputComponentNames = {QString()};
    outputComponentUIDs = {QString()};
    for (const AudioDevice& device : devices) {
        ++numOutputComponents;
        // The sound server has no numeric device identifiers; the place in the list serves.
        outputComponentIDs.append(numOutputComponents);
        outputComponentNames.append(device.name);
        outputComponentUIDs.append(device.uid);
    }
    // The identifiers are only positions, so comparing uids and names is enough. The uids start
    // with no entry at all, so the first Build signals even when it finds no device.
    if (outputComponentUIDs != uidsBefore || outputComponentNames != namesBefore)
        emit outputComponentsChanged();
}

QString OutputDevices::UidOf(const QString& name) const
{
    if (name.isEmpty())
        return QString();
    const qsizetype listed = std::min(outputComponentNames.size(), outputComponentUIDs.size());
    // Searching from the end lets the last of equal names win, as in SoundPlayer::SetOutputDevice:
    // with A, B, A listed, A gives the uid of entry 3.
    for (qsizetype k = listed - 1; k >= 1; --k)
        if (outputComponentNames[k] == name)
            return outputComponentUIDs[k];
    return QString();
}
