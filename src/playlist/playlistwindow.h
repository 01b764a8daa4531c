#pragma once

#include "app/menucommandtarget.h"
#include "app/soundfileholders.h"
#include "common/documentfileguard.h"
#include "player/listloader.h"
#include "playlist/playlistentry.h"
#include "playlist/playlistfile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class App;
class PlaylistEntryList;
class PlaylistSequencer;
class PlaylistEntryPoll;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QSlider;
class QTimer;
class QToolButton;
class RowPasses;
class SettledGeometry;

// The window of one playlist, which is at the same time the playlist: its
// entries, its play state and its controls. Entry i is row i of `EntryList`.
//
// Split by topic over several sources, one header:
//   playlistwindow.cpp            entries and their editing, opening
//   playlistwindow_layout.cpp     controls, tooltips, menus
//   playlistwindow_rows.cpp       rows and statistics
//   playlistwindow_transport.cpp  play, pause, stop, skip, rewind, timers
//   playlistwindow_file.cpp       the playlist file and the close path
//   playlistwindow_drops.cpp      adding files, drops
//   playlistwindow_keys.cpp       list clicks, reordering, cut cells, keys
//   playlistwindow_device.cpp     output device and channels
// The sequencer and the poller are PlaylistSequencer and PlaylistEntryPoll;
// the entries' players are opened by a ListLoader.
class PlayListWindow : public QMainWindow,
                       public MenuCommandTarget,
                       public SoundFileHolders,
                       public DocumentFileGuard,
                       public ListLoader::List {
    Q_OBJECT

public:
    static constexpr int designedWidth = 601;
    static constexpr int designedHeight = 470;
    static constexpr int minimumHeight = 64;
    static constexpr int maximumHeight = 1200;
    static constexpr int fullLevel = 255;

    explicit PlayListWindow(QWidget* parent = nullptr);
    ~PlayListWindow() override;

    // ---- Entries (playlistwindow.cpp) ----
    QVector<PlaylistEntry> entries;
    qint64 numFiles() const { return entries.size(); }
    // The entry at `index`, none when the index designates no entry.
    PlaylistEntry* entryAt(qint64 index);
    const PlaylistEntry* entryAt(qint64 index) const;
    PlaylistPlayer* movieAt(qint64 index) const;
    // The current index of the entry with that id; -1 when it is gone.
    qint64 indexOfEntry(quint64 id) const;

    QString myFile; // the playlist file; empty until opened or saved
    bool dirty = false;
    qint64 currentTrack = 0;
    bool paused = false;
    bool playing = false;
    PlaylistEntryPoll* playerPoll = nullptr;
    qint64 crossFadeTime = 0;
    qint64 formatVersion = 0;
    double fadeRate = 255.0;
    double fadingOutVolume = 255.0;
    PlaylistSequencer* sequencer = nullptr;
    ListLoader* playerLoader = nullptr;
    double fadingInVolume = 0.0;
    qint64 nextTrack = 0;
    bool sizeDirty = false;
    // Moves and resizes mark the window's place unsaved only when the
    // operator makes them.
    SettledGeometry* settledGeometry = nullptr;
    bool inPlayMode = false;
    QString soundOutputDevice;
    qint64 rightCh = 0;
    qint64 leftCh = 0;
    qint64 lastRowClicked = -1;
    // The file entry still fading out after the list moved onto a pause or
    // delay entry; stopped at the hand-over.
    std::shared_ptr<PlaylistPlayer> fadingOutMovie;
    // A cart's playlist window: the cart it was opened for; none for a window
    // opened any other way, which no cart ever takes.
    QPointer<QObject> fileHolder;

    void AddFile(const QString& file, const QByteArray& title, double cutIn, double cutOut);
    void AddFile(const QString& file, const QString& title, double cutIn, double cutOut);
    void AddPause();
    void AddDelay();
    void SetCutInOutTimes(qint64 row, qint64 cutIn, qint64 cutOut);
    void deleteRow(qint64 row);
    void MoveRow(qint64 from, qint64 to);
    bool _EditCut_Action();
    bool _EditClear_Action();
    bool _EditDeletePlaylistTrack_Action();
    void AddPauseButton_Action();
    void AddDelayButton_Action();
    void Event_Open();

    // SoundFileHolders: entries and the managed copies waiting for deletion.
    int referencesTo(const QString& canonicalPath) const override;
    QStringList documentFiles() const override;

    // ListLoader::List: the file entries' players.
    qint64 entryCount() const override { return numFiles(); }
    PlayerOpening* waitingPlayer(qint64 index) override;
    void openWaitingPlayer(qint64 index) override;
    void playersOpened() override;

    // ---- Controls (playlistwindow_layout.cpp) ----
    PlaylistEntryList* EntryList = nullptr;
    QToolButton* PlayButton = nullptr;
    QToolButton* StopButton = nullptr;
    QToolButton* PauseButton = nullptr;
    QToolButton* SkipButton = nullptr;
    QToolButton* LoopButton = nullptr;
    QToolButton* RewindButton = nullptr;
    QToolButton* OnceButton = nullptr;
    QLabel* StaticStatus = nullptr;
    QTimer* StatusTimer = nullptr;
    QLabel* StatusElapsedLabel = nullptr;
    QLabel* StatusRemainingLabel = nullptr;
    QToolButton* AddPauseButton = nullptr;
    QProgressBar* StatusProgressBar = nullptr;
    QLabel* CrossFadeLabel = nullptr;
    QLineEdit* EditCrossFade = nullptr;
    QLabel* CrossFadeUnitLabel = nullptr;
    QSlider* VolumeSlider = nullptr;
    QTimer* TallyTimer = nullptr;
    QToolButton* AddFileButton = nullptr;
    QToolButton* LoopPlaylistButton = nullptr;
    QToolButton* AddDelayButton = nullptr;
    QTimer* PlayTimer = nullptr;
    QComboBox* PopupSoundOutputDevice = nullptr;
    QLabel* LeftChannelLabel = nullptr;
    QLineEdit* EditLeftChannel = nullptr;
    QLabel* RightChannelLabel = nullptr;
    QLineEdit* EditRightChannel = nullptr;

    void Event_EnableMenuItems() override;
    // The content area below the menu bar, as the playlist file stores it.
    int Width() const;
    int Height() const;
    int Left() const;
    int Top() const;
    void setWidth(int width);
    void setHeight(int height);
    void setLeft(int left);
    void setTop(int top);

    // ---- Rows and statistics (playlistwindow_rows.cpp) ----
    // Writes the rows, the start times and the status of the entry that plays.
    // The rows of a long list come in over several passes.
    void CalcStats();
    RowPasses* rowPasses = nullptr;
    // The effective length: duration less the cuts, cut toward zero.
    static qint64 effectiveLength(const PlaylistEntry& entry);

    // ---- Transport (playlistwindow_transport.cpp) ----
    void Play();
    void PausePlaying();
    void RecueBeginningOfTrack();
    void InitStuffForNewPlay();
    void SetPlayListMovieVolume(PlaylistPlayer* movie, qint64 volume);
    void PlayNextTrack();
    void StopAllMovies();
    QString GetNextTitle() const;
    void SkipToTheNextTrack();
    void PlayButton_Action();
    void StopButton_Action();
    void PauseButton_Action();
    void SkipButton_Action();
    void RewindButton_Action();
    void StatusTimer_Action();
    void TallyTimer_Action();
    void PlayTimer_Action();
    void VolumeSlider_ValueChanged();
    bool VolumeSlider_MouseDown();
    void EditCrossFade_TextChange();
    bool EditCrossFade_KeyDown();
    bool StatusProgressBar_MouseDown(int x);
    // The entry that plays and the one after it hold their sound, prepared
    // ahead by the loader; every other lets it go and keeps its length.
    void keepNextReady();
    // Sends entry i to the playlist's device, or to the global one.
    void RouteEntry(qint64 index);
    // Stops every entry's player, and the one still fading out.
    void StopAll();
    // Arms the delay timer for a delay of that many seconds.
    void ArmPlayTimer(qint64 seconds);
    // Pauses everything the list sounds (during a cross-fade both entries)
    // or resumes what the pause held; the sequencer waits while it holds.
    void SetPaused(bool pause);
    bool pauseHolds() const { return !heldPlayers_.empty(); }
    // Sets `paused`; the Pause button's pressed state shows it.
    void markPaused(bool pause);

    // ---- Playlist file and lifecycle (playlistwindow_file.cpp) ----
    // Reads the file here and now: a cart's playlist must have its entries
    // before the cart plays it.
    void init(const QString& file);
    // On a file already read, as a window opened in the background is.
    void init(const QString& file, const PlaylistFileRead& read);
    // False, with a message shown, when the file could not be written.
    bool SavePlayList();
    bool SaveAsPlaylistFile();
    bool _FileSavePlaylist_Action();
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_Moved();
    void Event_Resized();
    void UpdatePlayListWindow();
    // Managed copies of deleted entries, removed once the deletion is saved.
    QStringList pendingSandboxDeletions;

    // ---- Adding files and drops (playlistwindow_drops.cpp) ----
    // `fromThisProcess`: the drag was started by a widget of this program.
    void EntryList_DropObject(const QMimeData& data, bool fromThisProcess);
    void AddFileButton_Action();
    bool _FileAddFileToPlaylist_Action();

    // ---- List interaction and keys (playlistwindow_keys.cpp) ----
    bool EntryList_CellClick(qint64 row, int column);
    bool EntryList_DragReorderRows(qint64 newPosition);
    void EntryList_CellTextChange(qint64 row, int column, const QString& text);
    bool EntryList_KeyDown(const QString& key);
    bool Event_KeyDown(const QString& key);
    void EntryList_DoubleClick();
    void StopEverything();

    // ---- Output device and channels (playlistwindow_device.cpp) ----
    void SetSoundOutputDevices();
    void PopupSoundOutputDevice_Change();
    void EditLeftChannel_TextChange();
    void EditRightChannel_TextChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void AddMenuHandlers();
    void InstallTooltips();
    void LayOutList();
    int menuHeight() const;
    void StartTimers();
    void StopTimers();
    void appendEntry(PlaylistEntry entry);
    // Appends without touching the rows: the caller builds them once after.
    void addEntryWithoutRows(PlaylistEntry entry);
    void takeDurations();
    void showRow(qint64 index);
    // The row's cells may no longer show what was last written to them.
    void forgetShownRow(qint64 row);
    PlaylistEntry makeEntry(const QString& file, const QByteArray& title, double cutIn, double cutOut);
    void removeEntry(qint64 index);
    void followRemoval(qint64 index);
    void followMove(qint64 from, qint64 to);
    void startEntry(qint64 index, double from);
    bool currentHasPlayer() const;
    struct HeldPlayer {
        std::weak_ptr<PlaylistPlayer> player; // gone with its entry
        QString title;
    };
    std::vector<HeldPlayer> soundingPlayers() const;
    std::vector<HeldPlayer> heldPlayers_;
    void endPause();
    void beginNewPlay();
    void skipForward();
    PlaylistFileData fileData() const;
    void takeRead(const PlaylistFileRead& read);
    void applyFileData(const PlaylistFileData& data);
    void applyGeometry(const PlaylistFileData& data);
    void flushPendingDeletions();
    bool askToSaveBeforeClosing();
    void addChosenFile();
    void showChannel(QLineEdit* field, qint64 channel);

    // What each row shows, as last written by CalcStats; entry 0 for nothing known.
    struct ShownRow {
        quint64 entryId = 0; // an entry's title is its own for life
        bool current = false;
        qint64 startTime = 0;
        qint64 length = 0;
        double cutIn = 0.0;
        double cutOut = 0.0;
        bool operator==(const ShownRow&) const = default;
    };
    std::vector<ShownRow> shownRows_;
    // The entries that hold their sound, with where each was last seen.
    struct ReadyEntry {
        quint64 id = 0;
        qint64 index = -1;
    };
    std::vector<ReadyEntry> ready_;
    qint64 nextToPlay() const;
    qint64 indexOf(ReadyEntry& entry) const;
    bool isReady(quint64 id) const;
    // The lengths the entries' files were read with, for the other entries of each file.
    QHash<QString, double> lengths_;
    bool isHeld(const std::shared_ptr<PlaylistPlayer>& movie) const;
    QPointer<App> application_; // gone first when the program ends
    QHash<const QObject*, QString> tooltips_;
    quint64 nextEntryId_ = 1;
    bool settingGeometry_ = false;
};
