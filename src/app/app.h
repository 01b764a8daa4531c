#pragma once

#include "app/menucommandtarget.h"
#include "app/replaceableservice.h"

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
class MenuBar1;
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
class MyMovieClass;
class PlayerFinishReceiver;
class MyOutputDevicesClass;
class IRRemoteClass;
class MyServerSocket;
class ClientSocket;
class AppTimerClass;
class MidiTimerClass;
class MidiInputStream;
struct CartDragRef;

// The application object: the one place of global state, reached from
// everywhere through `app()`. Properties are plain fields, read and written
// directly. A file-system item is an absolute path; the empty text is none.
class App : public QObject, public MenuCommandTarget {
    Q_OBJECT

public:
    static constexpr int versionMajor = 5;
    static constexpr int versionMinor = 0;
    static constexpr int versionBug = 0;
    static inline const QString shortVersion = QStringLiteral("5.0.0b5");
    static constexpr int rackSlots = 51;

    // The platform services are handed in so that tests can answer dialogs and
    // fake the keyboard; App does not own them.
    App(MessageBoxes* messages, KeyboardState* keyboard, QObject* parent = nullptr);
    ~App() override;

    // Behaviour settings (stored).
    bool prefsSpaceSkipsToNextCart = false;
    bool prefsSpaceAbortsPlayback = false;
    bool prefsArrowsDontPlay = false;
    bool prefsCartStartAbortsOthers = false;
    bool prefsClickPausesPlayback = false;
    bool prefsClickRepeats = false;
    bool prefsFadeoutCartRatherThanStopping = false;
    bool prefsFadeInCart = false;
    bool prefsPlayCartsContinuously = false;
    bool prefsQueueCartPlayback = false;
    bool prefsrandomlyPlayHotkeyFiles = false;
    bool prefsFlashCartNearEnd = false;
    qint64 prefsFlashTime = 0; // seconds before the end at which flashing starts
    bool prefsTurnCartGreen = false;
    bool prefsCartColorByState = false;
    bool prefsAdjustCartFontSize = false;
    bool prefsMarkPlayedCarts = false;
    bool prefsDisablePlayedCarts = false;
    bool prefstrackTimesPlayed = false;
    bool prefsZeroPlayedDuration = false;
    bool prefsCartShowPlaylist = false;
    bool prefsLoadToRAM = false;
    bool prefsReloadSoundFilesOnPlay = false;
    bool prefsCopyFilesToOurSpecialFolder = false;
    bool prefsBackupRacks = false;
    bool prefsLogFilesPlayed = false;
    QString prefsLogFile;
    qint64 timeOffset = 0; // seconds added to the time of day wherever it is shown
    bool noUpdateCheck = false;
    qint64 lastUpdateCheckVersion = 0;
    bool prefsIRRemote = false;
    bool prefsUseQuickTime = false; // stored, changes nothing
    bool prefsDisallowChanges = false;
    QString prefsLockPwd; // the stored (hashed) form, never the typed password
    qint64 prefsCartOptionsXpos = 0;
    qint64 prefsCartOptionsYpos = 0;

    // MIDI (stored). Keys are note or controller + 1000, -999 when unset;
    // channels are the shown channel - 1, below 0 for any channel.
    bool prefsMIDI = false;
    QString prefsMidiDeviceName;
    qint64 midiNoteAbort = 0, midiNoteAbortCh = 0;
    qint64 midiNotePause = 0, midiNotePauseCh = 0;
    qint64 midiNoteFade = 0, midiNoteFadeCh = 0;
    qint64 midiNoteMaxVolumes = 0, midiNoteMaxVolumesCh = 0;
    qint64 midiNoteMute = 0, midiNoteMuteCh = 0;
    qint64 midiNoteTalk = 0, midiNoteTalkCh = 0;
    qint64 midiNoteResetDisabled = 0, midiNoteResetDisabledCh = 0;
    qint64 midiNoteResetPlayed = 0, midiNoteResetPlayedCh = 0;
    qint64 midiNoteClearPlayTimes = 0, midiNoteClearPlayTimesCh = 0;
    qint64 midiNoteCartVolume = 0, midiNoteCartVolumeCh = 0;
    qint64 midiNotePlayNext = 0, midiNotePlayNextCh = 0;
    qint64 midiNoteNextRack = 0, midiNoteNextRackCh = 0;
    qint64 midiNotePreviousRack = 0, midiNotePreviousRackCh = 0;
    qint64 midiNoteRackVolume = 0, midiNoteRackVolumeCh = 0;

    // Output, serial tally and remote control (stored).
    QString soundOutputDevice;
    qint64 prefsLeftCh = 0;
    qint64 prefsRightCh = 0;
    bool prefsUseSerialPort = false;
    QString ourSerialPort;
    bool prefsDropDtrOnPause = false;
    qint64 prefsRemotePortNumber = 0;

    // Working folders (set at every start, not stored).
    QString ourRacksFolder;
    QString ourBackupRacksFolder;
    QString ourPlayListsFolder;
    QString ourSandboxFilesFolder;

    // Rack registry: slots 0 to 50; racks use 0 to 49, slot 50 stays empty.
    qint64 numRacks = 0;
    QVector<RackWindow*> racks;
    QVector<QString> rackNames;
    QVector<bool> rackAutoOpen; // stored
    QVector<qint64> rackMenuOrder; // stored
    QVector<bool> rackExists;

    // Run-time state (not stored).
    bool firstTimeNewVersion = false;
    bool localPrefs = false;
    bool cartClicksDisabled = false;
    bool cartEditorWindowOpen = false;
    bool midiDeviceWindowOpen = false;
    bool lastSerialOutputValue = false;
    qint64 lastPrefsPanel = 0;
    QString remoteAddress;

    // Owned helper objects, made by start-up and by the services that use them.
    PlayerFinishReceiver* avFoundationClassMBS = nullptr; // marks the wrapper whose player finished
    MyOutputDevicesClass* theOutputDevices = nullptr;
    IRRemoteClass* irRemote = nullptr;
    MyServerSocket* theServerSocket = nullptr;
    ClientSocket* remoteSocket = nullptr;
    AppTimerClass* appTimer = nullptr;
    QTimer* midiTimer = nullptr;
    MidiInputStream* theMIDIStream = nullptr;
    QStringList temporaryFiles;

    // Who else refers to sound files, consulted before a managed copy is deleted.
    QList<SoundFileHolders*> soundFileHolders;

    // The bytes each text field of the preferences file was read as, by the
    // field's property, so that an unchanged text is written back unchanged.
    QHash<const QString*, QByteArray> prefsTextAsRead;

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
    std::function<void()> exitEventLoop = [] { QCoreApplication::exit(0); };
    void CheckForTheLatestVersion();
    void DisplayNoChangesMessage();
    // True, with the user told, while the settings lock refuses changes to racks and carts.
    bool RefusesChanges();
    // Written to velmora.app at debug level.
    void WriteDebugMessage(const QString& text);

    // Documents opened from the desktop and the get-data request.
    void Event_OpenDocument(const QString& file);
    QString Event_HandleAppleEvent(const QString& eventClass, const QString& eventID, bool* handled);

    // Help.
    void OpenHelp();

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
    MyMovieClass* MyOpenFileAsMovie(const QString& file, CartClass* cart);
    void SetMovieOutputComponent(MyMovieClass* movie, const QString& deviceName, qint64 leftChannel,
                                 qint64 rightChannel);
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
    MenuBar1& menuBar() const { return *menuBar_; }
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
    QString websiteHost;
    // The host of the update server; with none set the update check sends nothing.
    QString updateServerHost;
    // Names the product to the update server.
    qint64 programNumber = 1080;
    // The https address of `path` on `host`; invalid when the host is not a
    // plain host name.
    static QUrl HttpsUrl(const QString& host, const QString& path, const QString& query = {});
    // Set from the Quit command on: windows closing now close for good.
    bool quitting = false;
    // Start-up has run; documents arriving earlier wait for it.
    bool started = false;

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
    bool quittingUnattended = false;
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
    std::unique_ptr<MenuBar1> menuBar_;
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
};

// The running application object.
App& app();
