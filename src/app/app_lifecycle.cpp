#include "app/app.h"

#include "app/menubar1.h"
#include "app/shellwindow.h"
#include "editors/carteditwindow.h"
#include "platform/os/privatetempfolder.h"
#include "player/myoutputdevicesclass.h"
#include "player/playerfinishreceiver.h"
#include "player/soundserverwatch.h"
#include "playlist/playlistwindows.h"
#include "racktools/rackspreadsheetwindow.h"
#include "racktools/renamerackwindow.h"
#include "remote/appremoterackaccess.h"
#include "remote/apptimerclass.h"
#include "triggers/irremoteclass.h"
#include "triggers/miditimerclass.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"

#include <QPointer>
#include <QWidget>

// Every step checks its own results and reports its own failures, so that one
// unreadable file never keeps the later services from starting.
void App::Event_Open()
{
    // Copies a run that crashed left behind; nothing of this run exists yet.
    PrivateTempFolder::removeLeftovers();
    SetWorkingFolders();
    CheckForPlaylistsFolder();
    avFoundationClassMBS = new PlayerFinishReceiver(this);
    ReadPrefs();
    CheckForRacksFolder();
    CheckForBackupRacksFolder();
    numRacks = 50;
    for (int i = 0; i < numRacks; ++i)
        rackNames[i] = QStringLiteral("Untitled ") + QString::number(i + 1);
    for (int i = 0; i < numRacks; ++i)
        ReadRackTitle(i);
    UpdateAllRackMenuItems();
    OpenRacksOfTheLastRun();
    theOutputDevices = new MyOutputDevicesClass(this);
    theOutputDevices->FindOutputComponents();
    if (!noUpdateCheck)
        CheckForTheLatestVersion();
    new SoundServerWatch(this);
    StartInfraredRemote();
    AppRemoteRackAccess::install();
    RenameRackWindow::install();
    RackSpreadsheetWindow::install();
    CartEditWindow::install();
    InitRemotePort();
    OpenOurSerialPort();
    appTimer = new AppTimerClass(this);
    appTimer->setPlayingCheck(&PlayListWindows::anyPlaying);
    appTimer->start();
    if (prefsMIDI)
        StartMIDI();
    // It runs whether MIDI is on or not, so that switching MIDI on needs no restart.
    midiTimer = new MidiTimerClass(this);
    midiTimer->start();
    started = true;
    UpdateShellWindow();
    OpenPendingDocuments();
}

void App::OpenRacksOfTheLastRun()
{
    if (keyboard().isShiftDown() && keyboard().isControlDown()) {
        messages().Show(QStringLiteral("Shift and Control are pressed. The racks will not be automatically opened"));
        return;
    }
    if (firstTimeNewVersion) {
        messages().Show(QStringLiteral(
            "This is a different version of Velmora than previously run. Rack files will not be automatically "
            "opened. You should back up all of your Rack and Playlist files before using them, as they may no "
            "longer be usable with previous versions of Velmora after opening them with this version."));
        return;
    }
    for (int k = 0; k < numRacks; ++k) {
        if (rackAutoOpen[k])
            OpenRack(k);
    }
}

void App::StartInfraredRemote()
{
    if (!prefsIRRemote)
        return;
    // A missing remote is not reported; the object stays all the same.
    irRemote = new IRRemoteClass(this);
    if (!irRemote->remoteAvailable())
        return;
    irRemote->startListening();
    irRemote->setOpenInExclusiveMode(true);
}

bool App::FileQuit()
{
    RecordRacksToReopen();
    QuitApplication();
    return false;
}

void App::RecordRacksToReopen()
{
    // A rack the user closed keeps the flag its closing already cleared.
    for (int i = 0; i < numRacks; ++i) {
        if (!racks[i])
            rackAutoOpen[i] = false;
        else if (const QWidget* window = windowStack().rackWindow(i); window && window->isVisible())
            rackAutoOpen[i] = true;
    }
}

bool App::QuitApplication()
{
    if (quitting)
        return true;
    quitting = true;
    UpdateShellWindow();
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : windowStack().windows())
        windows << window;
    for (const QPointer<QWidget>& window : windows) {
        if (window && !window->close()) {
            quitting = false;
            UpdateShellWindow();
            return false;
        }
    }
    exitEventLoop();
    return true;
}

void App::Event_Close()
{
    WritePrefs();
    if (prefsIRRemote && irRemote && irRemote->remoteAvailable())
        irRemote->stopListening();
    SetSerialOutput(false);
    CloseOurSerialPort();
    DeleteAllTemporaryFiles();
}

void App::UpdateShellWindow()
{
    if (!started)
        return;
    const bool needed = !quitting && !windowStack().anyVisible();
    if (needed && !shellWindow_) {
        shellWindow_ = std::make_unique<ShellWindow>(menuBar());
        connect(shellWindow_.get(), &ShellWindow::closeRequested, this, [this] { FileQuit(); });
    }
    if (shellWindow_)
        shellWindow_->setVisible(needed);
}
