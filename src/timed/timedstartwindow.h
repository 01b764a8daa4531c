#pragma once

#include "app/menucommandtarget.h"
#include "app/soundfileholders.h"
#include "common/documentfileguard.h"
#include "player/listloader.h"
#include "timed/timedplaylistfile.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ListboxCopyPaste;
class SoundPlayer;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QTimer;
class RowPasses;
class SettledGeometry;

// One entry of a timed playlist: a sound file, or a cart named by its title
// (see CartReferenceTitle), with its start time of day. Entries are moved
// whole, so the marks stay with the player they describe.
struct TimedEntry {
    QString file; // for a cart entry the cart's file when the entry was made
    QByteArray title; // raw bytes; written back to the file unchanged
    std::unique_ptr<SoundPlayer> movie; // file entries play on it; a cart entry's only gives the length
    std::optional<PlayerOpening> waiting; // the movie's file is still to be opened
    qint64 duration = 0; // whole seconds
    double startTime = 0.0; // seconds after midnight
    bool hasPlayed = false; // started by the schedule check, shown as "•"
    bool moviePlaying = false; // started and not yet seen at its end
};

// A timed playlist: a list of sound files and carts, each started once when
// its time of day comes while the window is open.
//
// Split by topic over several sources, one header:
//   timedstartwindow.cpp           data model, controls, entries, ordering
//   timedstartwindow_schedule.cpp  the schedule check, output device, the closed-rack question
//   timedstartwindow_file.cpp      the timed playlist file, Save As, closing
//   timedstartwindow_editing.cpp   drops, cell editing, Clear, copy and paste, keys, time shifting
// The players of a list read from its file are opened by a ListLoader.
class TimedStartWindow : public QWidget,
                         public MenuCommandTarget,
                         public SoundFileHolders,
                         public DocumentFileGuard,
                         public ListLoader::List {
    Q_OBJECT

public:
    static constexpr int designedWidth = 402;
    static constexpr int designedHeight = 298;
    static constexpr int minimumWidth = 402;
    static constexpr int minimumHeight = 64;
    static constexpr int maximumWidth = 600;
    static constexpr int maximumHeight = 32000;

    explicit TimedStartWindow(QWidget* parent = nullptr);
    ~TimedStartWindow() override;

    // A new window, shown in front.
    static TimedStartWindow* Create();
    // A new window on a stored list, shown in front once the list is read in
    // the background, as the File menu and the desktop open one.
    static void OpenFile(const QString& file);
    // A new window on a list read, shown in front; none, after the message,
    // for a file that could not be read.
    static TimedStartWindow* OpenRead(const QString& file, const TimedPlaylistFile::FileRead& read);
    // Reads the list at `file` on a worker thread and hands it to `then`.
    static void ReadInBackground(const QString& file, const std::function<void(const TimedPlaylistFile::FileRead&)>& then);
    // Any open timed playlist is playing a file entry (the serial tally's poll).
    static bool AnyPlaying();
    void Show();

    // ---- Data model ----
    QString myFile; // empty for a list never saved
    std::vector<TimedEntry> entries;
    qint64 numFiles() const { return qint64(entries.size()); }
    bool dirty = false;
    ListLoader* playerLoader = nullptr;
    RowPasses* rowPasses = nullptr;
    // Moves and resizes mark the window's place unsaved only when the
    // operator makes them.
    SettledGeometry* settledGeometry = nullptr;
    bool sizeDirty = false;
    QByteArray selectedTitle; // the entry clicked last: what Paste adds
    QString selectedFile;
    double selectedStartTime = 0.0;
    bool selectedValid = false; // Copy was chosen, so Paste is enabled
    bool playing = false;
    QString soundOutputDevice; // empty: the application's default device
    qint64 leftCh = 0;
    qint64 rightCh = 0;

    // ---- Entries (timedstartwindow.cpp) ----
    void AddFile(const QString& file, const QByteArray& title, double start);
    void AddCartFile(int rack, int cart, double start);
    void CalcStats();
    void init(const QString& file, const TimedPlaylistFile::FileRead& read);
    void UpdatePlayListWindow();
    // The title shown for an entry: a cart's current title, else its own.
    QString DisplayTitle(const TimedEntry& entry) const;

    int referencesTo(const QString& canonicalPath) const override;
    QStringList documentFiles() const override;

    // ListLoader::List: the players of entries read from the file.
    qint64 entryCount() const override { return numFiles(); }
    PlayerOpening* waitingPlayer(qint64 index) override;
    void openWaitingPlayer(qint64 index) override;
    void playersOpened() override {}

    // ---- Schedule and output (timedstartwindow_schedule.cpp) ----
    void ScheduleTimer_Action();
    void SetSoundOutputDevices();
    void PopupSoundOutputDevice_Change();
    void EditLeftChannel_TextChange();
    void EditRightChannel_TextChange();
    void CheckIfRackNeedsToBeOpened();
    // The time of day the schedule compares with: local seconds after
    // midnight plus the application's offset.
    static qint64 TimeOfDay();

    // ---- File (timedstartwindow_file.cpp) ----
    // False when the file could not be written; the old file then stays.
    bool SaveTimedList();
    // Takes the list read from `myFile`; false, after the message, when the
    // file is there but could not be read.
    bool TakeRead(const TimedPlaylistFile::FileRead& read);
    // True when the user cancelled the dialog.
    bool DoSaveAs();
    bool FileSavePlaylist();
    // True keeps the window open.
    bool Event_CancelClose(bool appQuitting);

    // ---- Editing (timedstartwindow_editing.cpp) ----
    void EntryList_Open();
    // `fromThisProgram`: the drag started in one of this program's widgets.
    void EntryList_DropObject(const QMimeData* data, bool fromThisProgram);
    bool EntryList_SortColumn(int column);
    bool EntryList_CellClick(int row, int column);
    void EntryList_CellLostFocus(int row, int column);
    void Event_EnableMenuItems() override;
    bool Event_KeyDown(const QString& key);
    void Event_Resized();
    void Event_Moved();
    bool EditClear();
    bool ManagementResetStartTimes();
    void Refactor(qint64 newStart);

    // ---- Controls, in creation order ----
    ListboxCopyPaste* EntryList;
    QTimer* ScheduleTimer;
    QComboBox* PopupSoundOutputDevice;
    QLineEdit* EditRightChannel;
    QLabel* RightChannelLabel;
    QLineEdit* EditLeftChannel;
    QLabel* LeftChannelLabel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void AddMenuHandlers();
    // When an entry's movie opens its file: at once, by the loader, or never.
    enum class PlayerOpen { now, later, never };
    // Appends a whole entry, sorts and shows it; refused past the most the file can count.
    void AddEntry(const QString& file, const QByteArray& title, double start);
    // Appends without sorting or touching the rows; false when refused.
    bool AppendEntry(const QString& file, const QByteArray& title, double start, PlayerOpen open);
    void OpenPlayer(TimedEntry& entry);
    // Returns how many entries from the first are in order now.
    std::size_t SortEntries(std::size_t knownInOrder = 0);
    std::size_t orderedPrefix(std::size_t knownInOrder) const;
    // Empties the rows and writes them again, a long list over several passes.
    void BuildRows();
    void WriteRows();
    void MarkPlayed(int row);
    void FireEntry(std::size_t index);
    void StopAllPlayers();
    void ApplyBounds(qint32 top, qint32 left, qint32 width, qint32 height);
    void ApplyContents(const TimedPlaylistFile::Contents& contents);
    void SetChannelField(QLineEdit* field, qint64 channel);
};
