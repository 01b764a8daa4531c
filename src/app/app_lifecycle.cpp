#include "app/app.h"

#include "app/heldmessages.h"
#include "app/menubar.h"
#include "app/quitnotes.h"
#include "app/shellwindow.h"
#include "common/atomicfile.h"
#include "editors/carteditwindow.h"
#include "platform/os/privatetempfolder.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowcoverage.h"
#include "platform/ui/windowstack.h"
#include "player/outputdevices.h"
#include "player/playbackclock.h"
#include "player/playerfinishreceiver.h"
#include "player/soundserverwatch.h"
#include "player/underflowwatch.h"
#include "playlist/playlistwindows.h"
#include "rack/rackwindow.h"
#include "racktools/rackspreadsheetwindow.h"
#include "racktools/renamerackwindow.h"
#include "remote/appremoterackaccess.h"
#include "remote/tallypoll.h"
#include "triggers/infraredremote.h"
#include "triggers/midiinputpoll.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>

// Every step checks its own results and reports its own failures, so that one
// unreadable file never keeps the later services from starting.
void App::Event_Open()
{
    startupMessages_ = std::make_unique<HeldMessages>(*shownMessages_);
    messages_ = startupMessages_.get();
    // Copies a run that crashed left behind; nothing of this run exists yet.
    PrivateTempFolder::removeLeftovers();
    SetWorkingFolders();
    CheckForPlaylistsFolder();
    finishReceiver_ = new PlayerFinishReceiver(this);
    ReadPrefs();
    ShowNotesOfTheLastQuit();
    CheckForRacksFolder();
    CheckForBackupRacksFolder();
    RemoveLeftoverSaves();
    numRacks_ = 50;
    for (int i = 0; i < numRacks_; ++i)
        rackNames_[i] = QStringLiteral("Untitled ") + QString::number(i + 1);
    for (int i = 0; i < numRacks_; ++i)
        ReadRackTitle(i);
    UpdateAllRackMenuItems();
    outputDevices_ = new OutputDevices(this);
    outputDevices_->FindOutputComponents();
    if (!preferences_.noUpdateCheck)
        CheckForTheLatestVersion();
    new SoundServerWatch(this);
    new UnderflowWatch(this);
    StartInfraredRemote();
    AppRemoteRackAccess::install();
    RenameRackWindow::install();
    RackSpreadsheetWindow::install();
    CartEditWindow::install();
    InitRemotePort();
    OpenOurSerialPort();
    tallyPoll_ = new TallyPoll(this);
    tallyPoll_->setPlayingCheck(&PlayListWindows::anyPlaying);
    tallyPoll_->start();
    if (preferences_.prefsMIDI)
        StartMIDI();
    // It runs whether MIDI is on or not, so that switching MIDI on needs no restart.
    midiPoll_ = new MidiInputPoll(this);
    midiPoll_->start();
    // Fifty racks take seconds to open: they open one per pass of the event
    // loop, so that the remote, MIDI and hot keys answer from the start.
    OpenRacksOfTheLastRun();
    rackOpener_ = new QTimer(this);
    connect(rackOpener_, &QTimer::timeout, this, &App::OpenNextRackOfTheLastRun);
    rackOpener_->start(0);
}

bool App::OpenNextRackOfTheLastRun()
{
    while (!racksToOpen_.isEmpty() && !quitting_) {
        const int k = racksToOpen_.takeFirst();
        // The user may have opened it already from the Racks menu.
        if (racks_[k])
            continue;
        OpenRack(k);
        HoldGridWhileRacksOpen(racks_[k]);
        return true;
    }
    racksToOpen_.clear();
    // Then each shows its carts, the front one first and one a pass, as they
    // opened; one left wholly covered waits to be seen.
    while (!racksHeldOpening_.isEmpty() && !quitting_)
        if (const QPointer<RackWindow> rack = racksHeldOpening_.takeLast()) {
            rack->EndRacksOpeningHold();
            return true;
        }
    racksHeldOpening_.clear();
    if (rackOpener_)
        rackOpener_->stop();
    if (!started_ && !quitting_)
        FinishStartUp();
    return false;
}

// Only where covering can be told: elsewhere every rack would show its carts
// at the end all the same.
void App::HoldGridWhileRacksOpen(RackWindow* rack)
{
    if (!rack || !WindowCoverage::tells())
        return;
    rack->HoldGridWhileRacksOpen();
    racksHeldOpening_ << rack;
}

// What waits for the racks: the menu window when none is visible, the
// documents the desktop handed over, and the messages held so far.
void App::FinishStartUp()
{
    started_ = true;
    UpdateShellWindow();
    OpenPendingDocuments();
    QTimer::singleShot(0, this, &App::ShowStartupMessages);
}

void App::ShowStartupMessages()
{
    messages_ = shownMessages_;
    if (startupMessages_)
        startupMessages_->ShowHeld([this] { return quitting_; });
}

// A save cut short by a kill leaves its temporary file beside the file it
// was to replace; only the program's own temporary files are removed.
void App::RemoveLeftoverSaves()
{
    const QString prefs = PrefsFilePath();
    const QStringList folders = {ourRacksFolder_, ourBackupRacksFolder_, ourPlayListsFolder_,
                                 prefs.isEmpty() ? QString() : QFileInfo(prefs).absolutePath()};
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            AtomicFile::removeLeftovers(folder);
}

void App::OpenRacksOfTheLastRun()
{
    if (keyboard().isShiftDown() && keyboard().isControlDown()) {
        messages().Show(QStringLiteral("Shift and Control are pressed. The racks will not be automatically opened"));
        return;
    }
    if (firstTimeNewVersion_) {
        messages().Show(QStringLiteral(
            "This is a different version of Velmora than previously run. Rack files will not be automatically "
            "opened. You should back up all of your Rack and Playlist files before using them, as they may no "
            "longer be usable with previous versions of Velmora after opening them with this version."));
        return;
    }
    for (int k = 0; k < numRacks_; ++k) {
        if (preferences_.rackAutoOpen[k])
            racksToOpen_ << k;
    }
}

void App::StartInfraredRemote()
{
    if (!preferences_.prefsIRRemote)
        return;
    // A missing remote is not reported; the object stays all the same.
    infraredRemote_ = new InfraredRemote(this);
    if (!infraredRemote_->remoteAvailable())
        return;
    infraredRemote_->startListening();
    infraredRemote_->setOpenInExclusiveMode(true);
}

bool App::FileQuit()
{
    RecordRacksToReopen();
    QuitApplication();
    return false;
}

void App::RecordRacksToReopen()
{
    // A rack the user closed keeps the flag its closing already cleared; one
    // still waiting to open keeps its own.
    for (int i = 0; i < numRacks_; ++i) {
        if (racksToOpen_.contains(i))
            continue;
        if (!racks_[i])
            preferences_.rackAutoOpen[i] = false;
        else if (const QWidget* window = windowStack().rackWindow(i); window && window->isVisible())
            preferences_.rackAutoOpen[i] = true;
    }
}

bool App::QuitApplication()
{
    if (quitting_)
        return true;
    quitting_ = true;
    UpdateShellWindow();
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : windowStack().windows())
        windows << window;
    std::stable_partition(windows.begin(), windows.end(),
                          [this](const QPointer<QWidget>& window) { return windowStack().rackIndexOf(window) < 0; });
    for (const QPointer<QWidget>& window : windows) {
        if (window && !window->close()) {
            quitting_ = false;
            UpdateShellWindow();
            return false;
        }
    }
    exitEventLoop_();
    return true;
}

void App::Event_Close()
{
    WritePrefs();
    if (preferences_.prefsIRRemote && infraredRemote_ && infraredRemote_->remoteAvailable())
        infraredRemote_->stopListening();
    SetSerialOutput(false);
    CloseOurSerialPort();
    DeleteAllTemporaryFiles();
    if (quitNotes_) {
        for (const QString& kept : AtomicFile::stopKeepingFailedSavesAside()) {
            const QString name = QDir::toNativeSeparators(kept);
            if (quitNotes_->texts().filter(name).isEmpty())
                quitNotes_->Show(
                    QStringLiteral("\"%1\" is kept there, since it could not be kept where it belongs.").arg(name));
        }
        quitNotes_->keep(KeepAsideFolders());
    }
}

void App::QuitWithoutQuestions()
{
    if (!quittingUnattended_) {
        quittingUnattended_ = true;
        quitNotes_ = std::make_unique<QuitNotes>();
        messages_ = quitNotes_.get();
        AtomicFile::keepFailedSavesAside(KeepAsideFolders(), playbackClock().currentDateTime());
    }
    // A question or message already open would hold the quit until someone
    // answers it: it is closed, and the quit runs once its loop has ended. One
    // that stays open ends with every other loop when the quit ends them.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(0, this, [this] { FileQuit(); });
        return;
    }
    FileQuit();
}

QStringList App::KeepAsideFolders() const
{
    QStringList folders;
    if (const QString prefs = PrefsFilePath(); !prefs.isEmpty())
        folders << QFileInfo(prefs).absolutePath();
    folders << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folders;
}

QString App::FileForUntitledAtQuit(const QString& kind)
{
    const QString folder = ourPlayListsFolder_.isEmpty() ? KeepAsideFolders().constLast() : ourPlayListsFolder_;
    const QString file = AtomicFile::nameForKeptAside(folder, QStringLiteral("Untitled"));
    messages().Show(QStringLiteral("The new %1, which had not been saved yet, is saved as \"%2\".")
                        .arg(kind, QDir::toNativeSeparators(file)));
    return file;
}

void App::ShowNotesOfTheLastQuit()
{
    const QString notes = QuitNotes::takeKept(KeepAsideFolders());
    if (!notes.isEmpty())
        messages().Show(QStringLiteral("Velmora was last ended from outside (a stop signal or the end of the "
                                       "session) and could not show these messages then:\n\n")
                        + notes);
}

void App::UpdateShellWindow()
{
    if (!started_)
        return;
    const bool needed = !quitting_ && !windowStack().anyVisible();
    if (needed && !shellWindow_) {
        shellWindow_ = std::make_unique<ShellWindow>(menuBar());
        connect(shellWindow_.get(), &ShellWindow::closeRequested, this, [this] { FileQuit(); });
    }
    if (shellWindow_)
        shellWindow_->setVisible(needed);
}
