/*
 * Changed only queues an Update, which gathers the names, turns them into uids and hands the
 * engine the whole set to keep open; the end of a gathered holder leads back to Changed.
 */
#include "player/namedoutputs.h"

#include "platform/audio/audioengine.h"
#include "player/outputdevices.h"

#include <QMetaObject>

NamedOutputs::NamedOutputs(OutputDevices& devices, Gather gather, QObject* parent)
    : QObject(parent), devices_(devices), gather_(std::move(gather))
{
    connect(&devices_, &OutputDevices::outputComponentsChanged, this, &NamedOutputs::Changed);
}

void NamedOutputs::Changed()
{
    // The racks of a start-up, or a list's entries, each say so: one look serves them all.
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &NamedOutputs::Update, Qt::QueuedConnection);
}

void NamedOutputs::Update()
{
    // Cleared before gathering, so that a change reported during the work below queues another
    // look.
    scheduled_ = false;
    const Names named = gather_();
    QStringList uids;
    for (const QString& name : named.names)
        uids << devices_.UidOf(name);
    uids.removeDuplicates();
    AudioEngine::instance().keepOutputsOpen(uids);
    // Holders that stay loaded are gathered again at the next look; the unique connection keeps
    // one link for each.
    for (QObject* holder : named.holders)
        connect(holder, &QObject::destroyed, this, &NamedOutputs::Changed, Qt::UniqueConnection);
}
