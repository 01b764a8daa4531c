/*
 * Keeps one program-wide list of the racks with Talk down, oldest press first. Pressed appends to
 * it and Released drops an entry without touching the volume; a rack destroyed while still listed
 * goes through rackGone, which may set the output itself. At quit the list is emptied from its end
 * through each rack's own handler.
 */
#include "rack/talkpresses.h"

#include "platform/volume/systemvolume.h"
#include "rack/rackwindow.h"
#include "triggers/triggerservices.h"

#include <QCoreApplication>
#include <QList>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace {

struct Press {
    // Compared by address only, since the rack is already being destroyed when rackGone looks it
    // up.
    const QObject* key;
    RackWindow* rack; // valid while `key` is not destroyed
    qint64 normalVolume;
    QMetaObject::Connection watch;
};

QList<Press>& presses()
{
    static QList<Press> list;
    return list;
}

qsizetype placeOf(const QObject* key)
{
    const QList<Press>& list = presses();
    const auto found = std::find_if(list.begin(), list.end(), [key](const Press& p) { return p.key == key; });
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

void putBack(qint64 normalVolume)
{
    TriggerServices::systemVolume().setVolume(double(normalVolume) / 100.0);
}

void forget(qsizetype place)
{
    QObject::disconnect(presses()[place].watch);
    presses().removeAt(place);
}

// A rack that goes away with Talk down cannot release it any more. Its level
// passes to the next press, whose release would have undone it anyway; the
// last one to go puts the output back.
void rackGone(const QObject* key)
{
    const qsizetype place = placeOf(key);
    if (place < 0)
        return;
    QList<Press>& list = presses();
    // With A holding 80 and B 30, losing A hands the 80 to B, while losing B leaves A's 80 as it
    // is.
    const qint64 level = list[place].normalVolume;
    list.removeAt(place);
    if (list.isEmpty())
        putBack(level);
    else if (place == 0)
        list[0].normalVolume = level;
}

void releaseAllAtQuit()
{
    TalkPresses::ReleaseAll();
}

} // namespace

void TalkPresses::Pressed(RackWindow* rack, qint64 normalVolume)
{
    static const bool hooked = QCoreApplication::instance()
                               && QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                                   &releaseAllAtQuit);
    Q_UNUSED(hooked);
    // A second press by the same rack replaces its entry and moves it to the end, so a rack is
    // listed once.
    Released(rack);
    const QObject* key = rack;
    const QMetaObject::Connection watch = QObject::connect(rack, &QObject::destroyed, [key] { rackGone(key); });
    presses().append({key, rack, normalVolume, watch});
}

void TalkPresses::Released(RackWindow* rack)
{
    if (const qsizetype place = placeOf(rack); place >= 0)
        forget(place);
}

void TalkPresses::ReleaseAll()
{
    // Nothing here removes the entry, so the loop ends only if HandleTalk does, by way of
    // Released. setChecked emits no clicked signal, hence the direct call.
    while (!presses().isEmpty()) {
        RackWindow* rack = presses().last().rack;
        rack->TalkButton->setChecked(false);
        rack->HandleTalk();
    }
}

int TalkPresses::count()
{
    return int(presses().size());
}
