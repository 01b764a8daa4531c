/*
 * Holds the life cycle of the one global application object, the lock that refuses edits, and the
 * repair of the stored rack menu order. The constructor publishes the object for app(), then
 * builds the helpers that call back into it; the destructor withdraws it last. The lock and the
 * repair both read preferences_ and tell the user through messages().
 */
#include "app/app.h"

#include "app/heldmessages.h"
#include "app/lockpassword.h"
#include "app/managedcopydeletions.h"
#include "app/menubar.h"
#include "app/quitnotes.h"
#include "app/racksoundfiles.h"
#include "app/shellwindow.h"
#include "cart/cartdragstarter.h"
#include "common/atomicfile.h"
#include "common/logcategories.h"
#include "common/monotonicclock.h"
#include "platform/midi/portmidiinput.h"
#include "platform/os/desktopdocuments.h"
#include "platform/os/filemanagerreveal.h"
#include "platform/os/urlopener.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/dialogscriptrunner.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowcoverage.h"
#include "platform/ui/windowstack.h"
#include "player/playbackclock.h"
#include "playlist/playlistplayerfactory.h"
#include "rack/editingconfirmation.h"
#include "rack/rackscreens.h"
#include "remote/tallyportregistry.h"
#include "transfer/cartslots.h"
#include "triggers/midiinputstream.h"

#include <QCoreApplication>
#include <numeric>

namespace {
App* currentApp = nullptr;
}

App& app()
{
    // Callers must run within the lifetime of an App; debug builds stop here otherwise.
    Q_ASSERT(currentApp);
    return *currentApp;
}

App::App(MessageBoxes* messages, KeyboardState* keyboard, QObject* parent)
    : QObject(parent), messages_(messages), shownMessages_(messages), keyboard_(keyboard),
      windowStack_(std::make_unique<WindowStack>()), windowCoverage_(std::make_unique<WindowCoverage>()),
      desktopUrls_(std::make_unique<DesktopUrlOpener>()), urls_(desktopUrls_.get()),
      fileDialogs_([] { return std::make_shared<QtFileDialogs>(); }),
      colorPicker_([] { return std::make_shared<QtColorPicker>(); }),
      fileManager_([] { return std::make_shared<DBusFileManagerReveal>(); }),
      dialogScripts_([] { return std::make_shared<QtDialogScriptRunner>(); }),
      rackScreens_([] { return std::make_shared<const RackScreens>(); }),
      midiInput_([] { return std::make_shared<PortMidiInput>(); }),
      monotonicClock_([] { return std::make_shared<const MonotonicClock>(); }),
      playbackClock_([] { return std::make_shared<const PlaybackClock>(); }),
      editingConfirmation_([] { return std::make_shared<MessageBoxEditingConfirmation>(); }),
      tallyPortFactory_([] { return std::make_shared<const QtTallyPortFactory>(); }),
      tallyPorts_(std::make_unique<TallyPortRegistry>()),
      cartSlots_([this] { return std::make_shared<const AppRackCartSlots>(*this); }),
      playlistPlayerFactory_([] { return std::make_shared<const SoundPlaylistPlayerFactory>(); }),
      cartDragStarter_([] { return std::make_shared<QtCartDragStarter>(); })
{
    // Set before the helpers are built, so that app() already works inside their constructors.
    currentApp = this;
    rackSoundFiles_ = std::make_unique<RackSoundFiles>(*this);
    soundFileHolders_ << rackSoundFiles_.get();
    managedCopyDeletions_ = std::make_unique<ManagedCopyDeletions>(
        [this](const QString& canonicalPath) { return SoundFileReferences(canonicalPath); });
    // The targets are worked out at each call of the function, not fixed here, because the focused
    // control and the front window change.
    menuBar_ = std::make_unique<MenuBar>([this] { return MenuTargets(); });
    BindMenuHandlers();
    connect(windowStack_.get(), &WindowStack::visibilityChanged, this, &App::UpdateShellWindow);
}

App::~App()
{
    started_ = false;
    // The stream closes on the MIDI input, which goes before App's children.
    delete theMIDIStream_;
    // Saves outside a quit without questions report their failures again.
    if (quittingUnattended_)
        AtomicFile::stopKeepingFailedSavesAside();
    // Another App constructed later may have taken the pointer over, and it must keep it. Members
    // and child objects are destroyed after this body, so once the pointer is cleared their
    // destructors must not call app().
    if (currentApp == this)
        currentApp = nullptr;
}

int App::lockPasswordIterations() const
{
    // A count of 0 or less means that none is fixed, so the tuned one applies.
    return lockPasswordIterations_ > 0 ? lockPasswordIterations_ : LockPassword::tunedIterations();
}

QString App::ApplicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Meant as a guard at the start of an editing command: a true result means stop. The message box
// has been shown by then, so callers need no message of their own.
bool App::RefusesChanges()
{
    if (!preferences_.prefsDisallowChanges)
        return false;
    DisplayNoChangesMessage();
    return true;
}

void App::DisplayNoChangesMessage()
{
    messages().Show(
        QStringLiteral("The ability to make changes to racks and carts has been disabled to prevent accidental "
                       "modifications to your set-up. You need to re-enable it if you want to do this. See Lock "
                       "Settings... under the Edit Menu"));
}

void App::WriteDebugMessage(const QString& text)
{
    // Without noquote(), QDebug would put the text in quotes and escape special characters.
    qCDebug(appLog).noquote() << text;
}

void App::SanityCheckRackMenuOrder()
{
    const QVector<qint64>& rackMenuOrder = preferences_.rackMenuOrder;
    // Taken before the repair, since rackMenuOrder refers to the live setting and would sum to
    // 1275 afterwards. The sum cannot prove the order valid: 2, 2, 2 in place of 1, 2, 3 also
    // leaves 1275, hence the check of each number below. The vector must hold at least 50 entries.
    const qint64 sum = std::accumulate(rackMenuOrder.begin(), rackMenuOrder.begin() + 50, qint64(0));
    // Only a permutation of 1..50 is a usable order: a 0, a 51 or a duplicate
    // would name a rack that does not exist or hide one from the menu.
    QVector<bool> seen(51, false);
    bool permutation = true;
    for (int p = 0; p < 50 && permutation; ++p) {
        const qint64 number = rackMenuOrder[p];
        // The range tests come first so that a stored 51 or -1 never indexes `seen`, whose 51
        // elements cover 0 to 50.
        permutation = number >= 1 && number <= 50 && !seen[number];
        if (permutation)
            seen[number] = true;
    }
    if (permutation)
        return;
    for (int p = 0; p < 50; ++p)
        preferences_.rackMenuOrder[p] = p + 1;
    // Fifty zeros, an order never filled in, are replaced without a message; a damaged order with
    // any other sum is reported with that sum.
    if (sum != 0)
        messages().Show(
            QStringLiteral("There was a problem with the order of the racks, they have been reset to the default "
                           "order. You can select Organize Racks from the Management menu to change the order. "
                           "Error=")
            + QString::number(sum));
}
