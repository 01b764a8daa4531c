#include "app/app.h"

#include "cart/cartclass.h"
#include "player/mymovieclass.h"
#include "player/myoutputdevicesclass.h"
#include "player/playbackclock.h"
#include "player/reloadcopy.h"

namespace {

// A new player on `file`, or on a fresh reload copy of it when reloading; the
// copy's path goes to `reloadCopy` and to the files deleted at quit.
MyMovieClass* openMovie(App& application, const QString& file, bool reloading, QString* reloadCopy)
{
    auto* movie = new MyMovieClass;
    const PlaybackClock& clock = application.playbackClock();
    const QString copy = reloading ? ReloadCopy::Make(file, ReloadCopy::Name(clock.currentDateTime(),
                                                                            clock.microsecondCounter(), file))
                                   : QString();
    // Without a copy (no reloading, or no room for one) the file itself plays.
    if (copy.isEmpty()) {
        movie->OpenAsMovie(file);
        return movie;
    }
    application.addTemporaryFile(copy);
    if (reloadCopy)
        *reloadCopy = copy;
    movie->OpenAsMovie(copy);
    movie->originalFile = file;
    return movie;
}

} // namespace

MyMovieClass* App::MyOpenFileAsMovie(const QString& file, CartClass* cart)
{
    const bool reloading = cart ? cart->reloadsOnPlay() : preferences_.prefsReloadSoundFilesOnPlay;
    return openMovie(*this, file, reloading, cart ? &cart->tempReloadFile : nullptr);
}

void App::SetMovieOutputComponent(MyMovieClass* movie, const QString& deviceName, qint64 leftChannel,
                                  qint64 rightChannel)
{
    if (!movie)
        return;
    // Before the list is taken every name routes to the default output.
    const QVector<qint64> noIDs;
    const QStringList noDevices;
    const MyOutputDevicesClass* devices = theOutputDevices_;
    movie->SetMovieOutputComponent(deviceName, leftChannel, rightChannel,
                                   devices ? devices->outputComponentIDs : noIDs,
                                   devices ? devices->outputComponentNames : noDevices,
                                   devices ? devices->outputComponentUIDs : noDevices);
}
