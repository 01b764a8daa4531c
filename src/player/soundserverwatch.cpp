/*
 * Turns the engine's availability signal into a notice on the racks and a message. ServerChanged
 * checks each report against told_ and drops those that bring no news. A return also starts the
 * single-shot timer, whose timeout takes the back notice down again.
 */
#include "player/soundserverwatch.h"

#include "app/app.h"
#include "platform/audio/audioengine.h"
#include "platform/ui/messageboxes.h"
#include "rack/rackwindow.h"

SoundServerWatch::SoundServerWatch(QObject* parent) : QObject(parent)
{
    connect(&AudioEngine::instance(), &AudioEngine::serverAvailabilityChanged, this, &SoundServerWatch::ServerChanged);
    backTimer_.setSingleShot(true);
    backTimer_.setInterval(backNoticeMs);
    connect(&backTimer_, &QTimer::timeout, this, &SoundServerWatch::ClearBackNotice);
}

QString SoundServerWatch::lostMessage()
{
    return QStringLiteral("The sound server has gone away. Carts go on playing without sound until it is back.");
}

QString SoundServerWatch::backMessage()
{
    return QStringLiteral("The sound server is back. Carts play to it again.");
}

QString SoundServerWatch::lostNotice()
{
    return QStringLiteral("No sound server: playing silently");
}

QString SoundServerWatch::backNotice()
{
    return QStringLiteral("Sound server back");
}

void SoundServerWatch::ServerChanged(bool available)
{
    // told_ starts at -1, so a server that is there from the first is not announced. The reports
    // true, false, false, true tell of one loss and one return.
    const int state = available ? 1 : 0;
    // Back is news only after away; away only once per loss.
    if (state == told_ || (available && told_ != 0))
        return;
    told_ = state;
    ShowOnEveryRack(available ? backNotice() : lostNotice(), QString());
    // A loss within the ten seconds cancels the pending clearing, so the next back notice gets its
    // full time.
    if (available)
        backTimer_.start();
    else
        backTimer_.stop();
    app().messages().Show(available ? backMessage() : lostMessage());
}

void SoundServerWatch::ClearBackNotice()
{
    // Naming the back notice as the one to replace leaves alone a rack that shows another notice
    // by now.
    ShowOnEveryRack(QString(), backNotice());
}

// Every rack, shown or hidden; with `replaced` given, only those showing it.
void SoundServerWatch::ShowOnEveryRack(const QString& notice, const QString& replaced)
{
    // The test is for null, not empty: the QString() that ServerChanged passes reaches every rack,
    // while an empty string that is not null would select only racks without a notice.
    for (RackWindow* rack : app().racks())
        if (rack && (replaced.isNull() || rack->soundServerNotice == replaced))
            rack->ShowSoundServerNotice(notice);
}
