#pragma once

#include "app/menucommandtarget.h"
#include "app/replaceableservice.h"
#include "settings/preferences.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <type_traits>

class BigEndianReader;
class BigEndianWriter;
class KeyboardState;
class HeldMessages;
class MessageBoxes;
class SoundFileHolders;
class RackSoundFiles;
class ManagedCopyDeletions;
class DroppedFileCopies;
class QTimer;
class QWidget;
class MenuBar;
class WindowCoverage;
class WindowStack;
class ShellWindow;
class UrlOpener;
class DesktopDocuments;
class FileDialogs;
class ColorPicker;
class FileManagerReveal;
class DialogScriptRunner;
class RackScreens;
class MidiInput;
class MonotonicClock;
class NamedOutputs;
class PlaybackClock;
class EditingConfirmation;
class TallyPortFactory;
class TallyPortRegistry;
class CartSlots;
class PlaylistPlayerFactory;
class CartDragStarter;
class QuitNotes;
class QUrl;

class RackWindow;
class CartClass;
class PlayListWindow;
class SoundPlayer;
class PlayerFinishReceiver;
class OutputDevices;
class InfraredRemote;
class RemoteServer;
class ClientSocket;
class TallyPoll;
class MidiInputPoll;
class MidiInputStream;
struct CartDragRef;

// The application object: the one place of global state, reached from
// everywhere through `app()`. Its state is private: a const function reads it,
// a function named for the change writes it. A file-system item is an
// absolute path; the empty text is none.
class App : public QObject, public MenuCommandTarget {
    Q_OBJECT

public:
    static constexpr int versionMajor = 5;
    static constexpr int versionMinor = 0;
    static constexpr int versionBug = 0;
    static inline const QString shortVersion = QStringLiteral("5.0.0b5");
    static constexpr int rackSlots = rackSlotCount;

    // The platform services are handed in so that tests can answer dialogs and
    // fake the keyboard; App does not own them.
    App(MessageBoxes* messages, KeyboardState* keyboard, QObject* parent = nullptr);
    ~App() override;

    // Working folders (set at every start, not stored).
    const QString& ourRacksFolder() const { return ourRacksFolder_; }
    void setOurRacksFolder(const QString& value) { ourRacksFolder_ = value; }
    const QString& ourBackupRacksFolder() const { return ourBackupRacksFolder_; }
    void setOurBackupRacksFolder(const QString& value) { ourBackupRacksFolder_ = value; }
    const QString& ourPlayListsFolder() const { return ourPlayListsFolder_; }
    void setOurPlayListsFolder(const QString& value) { ourPlayListsFolder_ = value; }
    const QString& ourSandboxFilesFolder() const { return ourSandboxFilesFolder_; }
    void setOurSandboxFilesFolder(const QString& value) { ourSandboxFilesFolder_ = value; }

    // Rack registry: slots 0 to 50; racks use 0 to 49, slot 50 stays empty.
    qint64 numRacks() const { return numRacks_; }
    void setNumRacks(qint64 value) { numRacks_ = value; }
    const QVector<RackWindow*>& racks() const { return racks_; }
    void setRack(int slot, RackWindow* value) { racks_[slot] = value; }
    const QVector<QString>& rackNames() const { return rackNames_; }
    void setRackName(int slot, const QString& value) { rackNames_[slot] = value; }
    const QVector<bool>& rackExists() const { return rackExists_; }
    void setRackExists(int slot, bool value) { rackExists_[slot] = value; }

    // Run-time state (not stored).
    bool firstTimeNewVersion() const { return firstTimeNewVersion_; }
    void setFirstTimeNewVersion(bool value) { firstTimeNewVersion_ = value; }
    bool localPrefs() const { return localPrefs_; }
    void setLocalPrefs(bool value) { localPrefs_ = value; }
    bool cartClicksDisabled() const { return cartClicksDisabled_; }
    void setCartClicksDisabled(bool value) { cartClicksDisabled_ = value; }
    bool cartEditorWindowOpen() const { return cartEditorWindowOpen_; }
    void setCartEditorWindowOpen(bool value) { cartEditorWindowOpen_ = value; }
    bool midiDeviceWindowOpen() const { return midiDeviceWindowOpen_; }
    void setMidiDeviceWindowOpen(bool value) { midiDeviceWindowOpen_ = value; }
    bool lastSerialOutputValue() const { return lastSerialOutputValue_; }
    void setLastSerialOutputValue(bool value) { lastSerialOutputValue_ = value; }
    qint64 lastPrefsPanel() const { return lastPrefsPanel_; }
    void setLastPrefsPanel(qint64 value) { lastPrefsPanel_ = value; }
    const QString& remoteAddress() const { return remoteAddress_; }
    void setRemoteAddress(const QString& value) { remoteAddress_ = value; }

    // Owned helper objects, made by start-up and by the services that use them.
    PlayerFinishReceiver* finishReceiver() const { return finishReceiver_; }
    void setFinishReceiver(PlayerFinishReceiver* value) { finishReceiver_ = value; }
    OutputDevices* outputDevices() const { return outputDevices_; }
    void setOutputDevices(OutputDevices* value) { outputDevices_ = value; }
    InfraredRemote* infraredRemote() const { return infraredRemote_; }
    void setInfraredRemote(InfraredRemote* value) { infraredRemote_ = value; }
    RemoteServer* theServerSocket() const { return theServerSocket_; }
    void setTheServerSocket(RemoteServer* value) { theServerSocket_ = value; }
    ClientSocket* remoteSocket() const { return remoteSocket_; }
    void setRemoteSocket(ClientSocket* value) { remoteSocket_ = value; }
    TallyPoll* tallyPoll() const { return tallyPoll_; }
    void setTallyPoll(TallyPoll* value) { tallyPoll_ = value; }
    QTimer* midiPoll() const { return midiPoll_; }
    void setMidiPoll(QTimer* value) { midiPoll_ = value; }
    MidiInputStream* theMIDIStream() const { return theMIDIStream_; }
    void setTheMIDIStream(MidiInputStream* value) { theMIDIStream_ = value; }
    const QStringList& temporaryFiles() const { return temporaryFiles_; }
    void addTemporaryFile(const QString& file) { temporaryFiles_.append(file); }
    // False when the file was not listed.
    bool forgetTemporaryFile(const QString& file) { return temporaryFiles_.removeAll(file) > 0; }

    // Who else refers to sound files, consulted before a managed copy is deleted.
    const QList<SoundFileHolders*>& soundFileHolders() const { return soundFileHolders_; }
    void addSoundFileHolder(SoundFileHolders* holder) { soundFileHolders_.append(holder); }
    void removeSoundFileHolder(SoundFileHolders* holder) { soundFileHolders_.removeAll(holder); }

    MessageBoxes& messages() const { return *messages_; }
    KeyboardState& keyboard() const { return *keyboard_; }

    // Start-up and shut-down. Message boxes raised during start-up wait for
    // ShowStartupMessages, which start-up runs once the racks are open.
    void Event_Open();
    void ShowStartupMessages();
    // Lists the racks marked to open at start, unless keys or the version say not to.
    void OpenRacksOfTheLastRun();
    // The start-up timer's action: opens the next listed rack and returns
    // true, or, with none left, ends start-up and returns false.
    bool OpenNextRackOfTheLastRun();
    void HoldGridWhileRacksOpen(RackWindow* rack);
    void Event_Close();
    bool FileQuit();
    // Ends the event loop once every window has closed: exit(), not quit(),
    // which would try to close the windows again. Tests replace it, since an
    // exit request would end every event loop the process runs afterwards.
    void setExitEventLoop(std::function<void()> exit) { exitEventLoop_ = std::move(exit); }
    void CheckForTheLatestVersion();
    void DisplayNoChangesMessage();
    // True, with the user told, while the settings lock refuses changes to racks and carts.
    bool RefusesChanges();
    // Written to velmora.app at debug level.
    void WriteDebugMessage(const QString& text);

    // Documents opened from the desktop and the get-data request.
    void Event_OpenDocument(const QString& file);
    QString answerSecondStart(const QString& eventClass, const QString& eventID, bool* handled);

    // Help.
    void OpenHelp();

    // The stored settings, handed out whole. A change, whole or of one
    // setting, is announced by preferencesChanged.
    const Preferences& preferences() const { return preferences_; }
    void setPreferences(const Preferences& preferences);
    template <typename T> void setPreference(T Preferences::*setting, std::type_identity_t<T> value)
    {
        preferences_.*setting = std::move(value);
        emit preferencesChanged();
    }
    void setRackOpensAtStart(int rackIndex, bool opens);
    void setRackAtMenuPosition(int menuPosition, qint64 rackNumber);

    // Preferences file.
    void ReadPrefs();
    void WritePrefs();
    // Where the preferences file lives; decided by ReadPrefs and kept for WritePrefs.
    QString PrefsFilePath() const;

    // File reference.
    QString ReadAlias(BigEndianReader& stream);
    void WriteAlias(const QString& file, BigEndianWriter& stream);

    // Rack registry.
    void OpenRack(int rackIndex);
    void DisplayRack(int menuPosition, int cartIndex);
    void ReadRackTitle(int rackIndex);
    void SetRackMenuItem(int menuPosition);
    void SetRackMenuItemToText(int menuPosition, const QString& text);
    void UpdateAllRackMenuItems();
    void SanityCheckRackMenuOrder();
    void SelectNextRack();
    void SelectPreviousRack();
    RackWindow* GetCurrentRack();
    // The file of the rack: "Rack N" in the racks folder, the exact name
    // first, else the first regular file of that name in any letter case;
    // empty when there is none.
    QString FindRackFile(int rackIndex) const;

    // Time texts and string helpers.
    static QString SecondsToTimeString(qint64 seconds);
    static QString SecondsToFractionalTimeString(double seconds);
    static qint64 StringToSeconds(const QString& text);
    static qint64 TimeStringToSeconds(const QString& text);
    static bool MyStrCompare(const QString& a, const QString& b);
    static QString GetFileExtension(const QString& name);

    // Working folders.
    void SetWorkingFolders();
    void CheckForRacksFolder();
    void CheckForBackupRacksFolder();
    void CheckForPlaylistsFolder();
    void CopyFromOldRacksFolderLocation();
    void CopyFromOldPlayListsFolderLocation();

    // Managed copies and temporary files.
    // Hands `take` the file a dropped `file` becomes, once a worker has copied
    // it and every earlier drop has been handed on, while `receiver` lasts.
    // `take` says whether it took the file: a copy it refuses is removed.
    void PossiblyCopyFileToSandBox(const QString& file, QObject* receiver, std::function<bool(const QString&)> take);
    DroppedFileCopies& droppedFileCopies();
    QString PossiblyDuplicateSandboxFile(const QString& file);
    // The deletion waits for the saved documents that are not open to be read.
    void PossiblyDeleteSandboxFile(const QString& file);
    // Waits for those readings and carries out the deletions they allow.
    void FinishSandboxDeletions();
    void CreateSandboxFilesFolderIfNeeded();
    QString GetSandboxFilename(const QString& name);
    bool CopyFile(const QString& source, const QString& destination);
    void DeleteAllTemporaryFiles();

    // Playback coordination.
    SoundPlayer* OpenSoundPlayer(const QString& file, CartClass* cart);
    void SetOutputDevice(SoundPlayer* movie, const QString& deviceName, qint64 leftChannel, qint64 rightChannel);
    // A rack or a list loaded, or a cart, a list or the preferences were given
    // an output device: the outputs they name open ahead of their first play.
    void OutputNamesChanged();
    void StopAllRacksPlayback();
    void StopAllRacksPlaybackCanFade();
    void SetFadeRateForAllOpenRacks(qint64 fadeRate);
    void UpdateAllRacksAndCarts();

    // Playlists held by carts. A cart's playlist file is taken with the cart
    // that holds it: a window opened for one cart's file is never taken by
    // another cart, nor by the File menu, the browser or the desktop.
    PlayListWindow* OpenAPlayList(const QString& file, QObject* holder, bool visible = true);
    void PlayNextPlayListTrack(const QString& file, QObject* holder);
    void ClearAllCartPlaylistWindowEntries(const PlayListWindow* window);
    // The File menu's playlist commands and playlist documents.
    void BindPlaylistMenuHandlers();

    // Cart transfer between rack slots.
    void RackCartSwap(int fromRack, int fromCart, int toRack, int toCart, bool sendToRemote);
    void RackCartCopy(int fromRack, int fromCart, int toRack, int toCart, bool sendToRemote);
    // The entries from a drop of a dragged cart on the cart of (rack, cart).
    void HandleRackCartSwap(const CartDragRef& drag, int rack, int cart);
    void HandleRackCartCopy(const CartDragRef& drag, int rack, int cart);

    // MIDI input and its dispatch.
    void StartMIDI();
    void SetMIDIInput(qint64 deviceIndex);
    void MidiTimerAction();

    // Remote control and serial tally.
    void InitRemotePort();
    void SendAKeyToAllRacks(const QString& key);
    void SendMessageToAllConnections(const QByteArray& message);
    void PlayRackCart(int rackIndex, int cartIndex);
    void UpdateCartInfoToRemote(int rackIndex, int cartIndex);
    void OpenOurSerialPort();
    void SetSerialOutput(bool raised);
    void CloseOurSerialPort();

    // The folder that holds the program, against which bare names resolve.
    static QString ApplicationFolder();

    // Menus, windows and the desktop.
    MenuBar& menuBar() const { return *menuBar_; }
    WindowStack& windowStack() const { return *windowStack_; }
    WindowCoverage& windowCoverage() const { return *windowCoverage_; }
    UrlOpener& urls() const { return *urls_; }
    // Tests answer the desktop's URL opening; App does not own the opener.
    void setUrlOpener(UrlOpener* opener);
    // The modal file choosers: Qt's, unless a test puts its answers in their place.
    FileDialogs& fileDialogs() const { return fileDialogs_.get(); }
    void setFileDialogs(FileDialogs* dialogs) { fileDialogs_.replace(dialogs); }
    // The modal colour chooser: Qt's, unless a test puts its own in its place.
    ColorPicker& colorPicker() const { return colorPicker_.get(); }
    void setColorPicker(ColorPicker* picker) { colorPicker_.replace(picker); }
    // Shows an item in the desktop's file manager: over the session bus, unless
    // a test puts its own in its place.
    FileManagerReveal& fileManager() const { return fileManager_.get(); }
    void setFileManager(FileManagerReveal* reveal) { fileManager_.replace(reveal); }
    // Runs file-choosing dialog scripts: Qt's dialogs, unless a test puts its
    // own answers in their place.
    DialogScriptRunner& dialogScripts() const { return dialogScripts_.get(); }
    void setDialogScripts(DialogScriptRunner* runner) { dialogScripts_.replace(runner); }
    // The screens rack windows are fitted to: the desktop's, unless a test
    // puts a layout of its own in their place.
    const RackScreens& rackScreens() const { return rackScreens_.get(); }
    void setRackScreens(const RackScreens* screens) { rackScreens_.replace(screens); }
    // The MIDI devices: PortMidi's, unless a test puts scripted ones in their place.
    MidiInput& midiInput() const { return midiInput_.get(); }
    void setMidiInput(MidiInput* input) { midiInput_.replace(input); }
    // The clock scheduled replays keep to: the system's, unless a test puts one
    // it moves by hand in its place.
    const MonotonicClock& monotonicClock() const { return monotonicClock_.get(); }
    void setMonotonicClock(const MonotonicClock* clock) { monotonicClock_.replace(clock); }
    // The time of day and the microsecond counter plays, logs, reload copies
    // and kept-aside files are stamped with: the system's, unless a test puts
    // one it sets by hand in its place. Read on the GUI thread only.
    const PlaybackClock& playbackClock() const { return playbackClock_.get(); }
    void setPlaybackClock(const PlaybackClock* clock) { playbackClock_.replace(clock); }
    // Answers the questions of editing commands: a message box, unless a test
    // puts its own answers in its place.
    EditingConfirmation& editingConfirmation() const { return editingConfirmation_.get(); }
    void setEditingConfirmation(EditingConfirmation* confirmation) { editingConfirmation_.replace(confirmation); }
    // Makes the serial tally's ports: Qt's serial ports, unless a test puts
    // fake lines in their place. The port in use stays until the next opening.
    const TallyPortFactory& tallyPortFactory() const { return tallyPortFactory_.get(); }
    void setTallyPortFactory(const TallyPortFactory* factory) { tallyPortFactory_.replace(factory); }
    // The port the serial tally drives, none before the first opening.
    const TallyPortRegistry& tallyPorts() const { return *tallyPorts_; }
    // The carts in the rack slots, for transfers, drops and timed entries:
    // those of the rack windows, unless a test fills slots of its own.
    const CartSlots& cartSlots() const { return cartSlots_.get(); }
    void setCartSlots(const CartSlots* lookup) { cartSlots_.replace(lookup); }
    // Makes the players of playlist entries: on the audio engine, unless a
    // test puts players of its own in their place.
    const PlaylistPlayerFactory& playlistPlayerFactory() const { return playlistPlayerFactory_.get(); }
    void setPlaylistPlayerFactory(const PlaylistPlayerFactory* factory) { playlistPlayerFactory_.replace(factory); }
    // Starts the drag of a cart: Qt's, whose nested event loop a test cannot
    // drive, unless a test puts its own in its place.
    CartDragStarter& cartDragStarter() const { return cartDragStarter_.get(); }
    void setCartDragStarter(CartDragStarter* starter) { cartDragStarter_.replace(starter); }
    // The rounds of a new lock password hash: as many as take about 50 ms on
    // this machine, unless a test fixes a cheaper count; 0 goes back to that.
    int lockPasswordIterations() const;
    void setLockPasswordIterations(int iterations) { lockPasswordIterations_ = iterations; }
    // The host of the maker's web site ("example.org"); with none set the two
    // web-page commands open nothing.
    const QString& websiteHost() const { return websiteHost_; }
    void setWebsiteHost(const QString& value) { websiteHost_ = value; }
    // The host of the update server; with none set the update check sends nothing.
    const QString& updateServerHost() const { return updateServerHost_; }
    void setUpdateServerHost(const QString& value) { updateServerHost_ = value; }
    // Names the product to the update server.
    qint64 programNumber() const { return programNumber_; }
    void setProgramNumber(qint64 value) { programNumber_ = value; }
    // The https address of `path` on `host`; invalid when the host is not a
    // plain host name.
    static QUrl HttpsUrl(const QString& host, const QString& path, const QString& query = {});
    // Set from the Quit command on: windows closing now close for good.
    bool quitting() const { return quitting_; }
    void setQuitting(bool value) { quitting_ = value; }
    // Start-up has run; documents arriving earlier wait for it.
    bool started() const { return started_; }
    void setStarted(bool value) { started_ = value; }

    // The menu commands the application object serves itself.
    void BindMenuHandlers();
    void Event_EnableMenuItems() override;
    bool FileCloseWind();
    bool FileGoToVelmoraWebsite();
    bool FileCheckForLatestVersion();
    bool ActionNextRack();
    bool ActionPreviousRack();
    bool ManagementDisableCartClicks();
    bool HelpOpenHelp();
    // Timed playlists: the File menu's commands and the lists opened from the desktop.
    void BindTimedPlayListHandlers();
    bool FileNewTimedPlayList();
    bool FileOpenTimedPlayList();
    bool FileShowTimedPlayListsWindow();
    void OpenTimedPlayListDocument(const QString& file);
    // The menu bar's dispatch chain: focused control, front window, App.
    QList<MenuCommandTarget*> MenuTargets() const;

    // Closes every window and leaves the event loop; false when a window
    // refused to close, which cancels the quit. The racks close last, so that
    // a cancelled quit leaves them open.
    bool QuitApplication();
    // SIGTERM and the end of the session: the quit asks nothing and shows
    // nothing. What cannot be saved where it belongs is kept aside, and the
    // messages wait for the next start, which shows them once.
    void QuitWithoutQuestions();
    // Set from QuitWithoutQuestions on.
    bool quittingUnattended() const { return quittingUnattended_; }
    void setQuittingUnattended(bool value) { quittingUnattended_ = value; }
    // Where a list that never had a file is saved by a quit without
    // questions; the next start names it.
    QString FileForUntitledAtQuit(const QString& kind);
    // Shows the small menu-carrying window exactly while no window is visible.
    void UpdateShellWindow();
    ShellWindow* shellWindow() const { return shellWindow_.get(); }

    // The per-user socket of the desktop documents; false when another
    // instance of the program already listens there.
    bool ListenForDesktopDocuments(const QString& socketPath);
    // Documents from the command line or from a second start: opened now, or
    // once start-up has run. Those that cannot be read are named in one message.
    void OpenDesktopDocuments(const QStringList& files);
    // The first value of a program file (201, 202 playlist, 301 timed
    // playlist, 101 rack); 0 for a file shorter than two bytes or unreadable.
    static qint16 DocumentFormatOf(const QString& file);
    enum class DocumentKind { none, playList, timedList };
    static DocumentKind KindOfDocument(const QString& file);

signals:
    void preferencesChanged();
    // A playlist (201, 202) or timed playlist (301) document to open in a new window.
    void playListDocumentOpened(const QString& file);
    void timedListDocumentOpened(const QString& file);

private:
    void OpenPendingDocuments();
    void OpenDocuments(const QStringList& files);
    // Keeps a preferences file that could not be read whole before the first
    // save replaces it; false, with the user told, when it could not be kept.
    bool KeepUnreadablePrefs(const QString& path);
    void RecordRacksToReopen();
    void FinishStartUp();
    void StepToRack(int step);
    void StartInfraredRemote();

    void RemoveLeftoverSaves();
    // Where failed saves of a quit without questions go when their own folder
    // refuses them, in order: the preferences folder and Documents.
    QStringList KeepAsideFolders() const;
    void ShowNotesOfTheLastQuit();

    MessageBoxes* messages_;
    MessageBoxes* shownMessages_;
    std::unique_ptr<HeldMessages> startupMessages_;
    std::unique_ptr<QuitNotes> quitNotes_;
    // The references of every holder in `soundFileHolders` to the canonical path.
    int SoundFileReferences(const QString& canonicalPath) const;
    std::unique_ptr<RackSoundFiles> rackSoundFiles_;
    std::unique_ptr<ManagedCopyDeletions> managedCopyDeletions_;
    DroppedFileCopies* droppedFileCopies_ = nullptr; // a child, made at the first drop
    KeyboardState* keyboard_;
    std::unique_ptr<WindowStack> windowStack_;
    std::unique_ptr<WindowCoverage> windowCoverage_;
    std::unique_ptr<MenuBar> menuBar_;
    std::unique_ptr<UrlOpener> desktopUrls_;
    UrlOpener* urls_ = nullptr;
    ReplaceableService<FileDialogs> fileDialogs_;
    ReplaceableService<ColorPicker> colorPicker_;
    ReplaceableService<FileManagerReveal> fileManager_;
    ReplaceableService<DialogScriptRunner> dialogScripts_;
    ReplaceableService<const RackScreens> rackScreens_;
    ReplaceableService<MidiInput> midiInput_;
    ReplaceableService<const MonotonicClock> monotonicClock_;
    ReplaceableService<const PlaybackClock> playbackClock_;
    ReplaceableService<EditingConfirmation> editingConfirmation_;
    ReplaceableService<const TallyPortFactory> tallyPortFactory_;
    std::unique_ptr<TallyPortRegistry> tallyPorts_;
    ReplaceableService<const CartSlots> cartSlots_;
    ReplaceableService<const PlaylistPlayerFactory> playlistPlayerFactory_;
    ReplaceableService<CartDragStarter> cartDragStarter_;
    int lockPasswordIterations_ = 0;
    std::unique_ptr<ShellWindow> shellWindow_;
    std::unique_ptr<DesktopDocuments> desktopDocuments_;
    QStringList pendingDocuments_;
    QList<int> racksToOpen_; // rack indexes start-up has yet to open, in order
    QPointer<NamedOutputs> namedOutputs_;
    QList<QPointer<RackWindow>> racksHeldOpening_; // opened by start-up, carts not yet shown
    QTimer* rackOpener_ = nullptr;
    bool prefsUnreadable_ = false;
    Preferences preferences_;

    QString ourRacksFolder_;
    QString ourBackupRacksFolder_;
    QString ourPlayListsFolder_;
    QString ourSandboxFilesFolder_;
    qint64 numRacks_ = 0;
    QVector<RackWindow*> racks_ = QVector<RackWindow*>(rackSlots, nullptr);
    QVector<QString> rackNames_ = QVector<QString>(rackSlots);
    QVector<bool> rackExists_ = QVector<bool>(rackSlots, false);
    bool firstTimeNewVersion_ = false;
    bool localPrefs_ = false;
    bool cartClicksDisabled_ = false;
    bool cartEditorWindowOpen_ = false;
    bool midiDeviceWindowOpen_ = false;
    bool lastSerialOutputValue_ = false;
    qint64 lastPrefsPanel_ = 0;
    QString remoteAddress_;
    PlayerFinishReceiver* finishReceiver_ = nullptr; // marks the wrapper whose player finished
    OutputDevices* outputDevices_ = nullptr;
    InfraredRemote* infraredRemote_ = nullptr;
    RemoteServer* theServerSocket_ = nullptr;
    ClientSocket* remoteSocket_ = nullptr;
    TallyPoll* tallyPoll_ = nullptr;
    QTimer* midiPoll_ = nullptr;
    MidiInputStream* theMIDIStream_ = nullptr;
    QStringList temporaryFiles_;
    QList<SoundFileHolders*> soundFileHolders_;
    std::function<void()> exitEventLoop_ = [] { QCoreApplication::exit(0); };
    QString websiteHost_;
    QString updateServerHost_;
    qint64 programNumber_ = 1080;
    bool quitting_ = false;
    bool started_ = false;
    bool quittingUnattended_ = false;
};

// The running application object.
App& app();
