#include "app/app.h"

#include "cart/cartclass.h"
#include "player/namedoutputs.h"
#include "player/outputdevices.h"
#include "player/playbackclock.h"
#include "player/reloadcopy.h"
#include "player/soundplayer.h"
#include "playlist/playlistwindow.h"
#include "playlist/playlistwindows.h"
#include "rack/rackwindow.h"
#include "timed/timedstartwindow.h"

#include <QApplication>

namespace {

// A new player on `file`, or on a fresh reload copy of it when reloading; the
// copy's path goes to `reloadCopy` and to the files deleted at quit.
SoundPlayer* openMovie(App& application, const QString& file, bool reloading, QString* reloadCopy)
{
    auto* movie = new SoundPlayer;
    const PlaybackClock& clock = application.playbackClock();
    const QString copy = reloading ? ReloadCopy::Make(file, ReloadCopy::Name(clock.currentDateTime(),
                                                                             clock.microsecondCounter(), file))
                                   : QString();
    // Without a copy (no reloading, or no room for one) the file itself plays.
    if (copy.isEmpty()) {
        movie->OpenSoundFile(file);
        return movie;
    }
    application.addTemporaryFile(copy);
    if (reloadCopy)
        *reloadCopy = copy;
    movie->OpenSoundFile(copy);
    movie->originalFile = file;
    return movie;
}

// The output devices that the open racks' carts, the playlists, the timed
// lists and the preferences name, and the windows that hold them.
NamedOutputs::Names namedOutputDevices(const App& application)
{
    NamedOutputs::Names named{{application.preferences().soundOutputDevice}, {}};
    const auto add = [&named](QObject* holder, const QString& name) {
        if (name.isEmpty())
            return;
        named.names << name;
        if (!named.holders.contains(holder))
            named.holders << holder;
    };
    for (RackWindow* rack : application.racks())
        for (const CartClass* cart : rack ? rack->carts() : QVector<CartClass*>())
            if (cart)
                add(rack, cart->soundOutputDevice);
    for (PlayListWindow* list : PlayListWindows::all())
        add(list, list->soundOutputDevice);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* timed = qobject_cast<TimedStartWindow*>(window))
            add(timed, timed->soundOutputDevice);
    return named;
}

} // namespace

void App::OutputNamesChanged()
{
    if (!outputDevices_)
        return;
    if (!namedOutputs_)
        namedOutputs_ = new NamedOutputs(
            *outputDevices_, [this] { return namedOutputDevices(*this); }, outputDevices_);
    namedOutputs_->Changed();
}

SoundPlayer* App::OpenSoundPlayer(const QString& file, CartClass* cart)
{
    const bool reloading = cart ? cart->reloadsOnPlay() : preferences_.prefsReloadSoundFilesOnPlay;
    return openMovie(*this, file, reloading, cart ? &cart->tempReloadFile : nullptr);
}

void App::SetOutputDevice(SoundPlayer* movie, const QString& deviceName, qint64 leftChannel, qint64 rightChannel)
{
    if (!movie)
        return;
    // Before the list is taken every name routes to the default output.
    const QVector<qint64> noIDs;
    const QStringList noDevices;
    const OutputDevices* devices = outputDevices_;
    movie->SetOutputDevice(deviceName, leftChannel, rightChannel, devices ? devices->outputComponentIDs : noIDs,
                           devices ? devices->outputComponentNames : noDevices,
                           devices ? devices->outputComponentUIDs : noDevices);
}
