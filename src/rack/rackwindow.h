#pragma once

#include "app/menucommandtarget.h"
#include "rack/clockface.h"
#include "rack/rackservices.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <utility>

class ArchiveWriter;
struct ArchiveRecord;
class BigEndianReader;
class BigEndianWriter;
class CartClass;
class EventCanvas;
class SoundPlayer;
class OldRackFile;
class QDateTime;
class QDropEvent;
class QPainter;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class RackPlayerPoll;
class RackLoader;

// One open rack: the window with its grid of 75 carts, its status strip,
// meters, clock, master volume and Mute and Talk buttons, and everything that
// supervises its playing carts. At most one per rack index, kept in
// `App.racks`; a user close only hides it, quitting destroys it.
//
// The rack's geometry (`Width`, `Height`, `Left`, `Top`) is the client area
// below the menu bar, in which every control has its designed place.
//
// Split by topic over several sources, one header:
//   rackwindow.cpp            data model, opening and closing, controls, menus
//   rackwindow_grid.cpp       cart grid geometry, scrolling, window placement
//   rackwindow_status.cpp     status strip, file drops, clock
//   rackwindow_rackfile.cpp  rack file opening and saving, backups
//   rackwindow_rackdata.cpp  the rack body
//   rackwindow_archive.cpp   the rack archive and its extraction
//   rackwindow_pollingloop.cpp  starting and stopping the player-polling loop
//   rackwindow_playback.cpp   supervision and the rack-wide playback commands
//   rackwindow_queue.cpp      the cart queue and the repeat timer
//   rackwindow_mutetalk.cpp   mute, talk and the master volume
//   rackwindow_editing.cpp    rack editing commands and click modes
class RackWindow : public QMainWindow, public RackServices, public MenuCommandTarget {
    Q_OBJECT

public:
    static constexpr int gridCarts = 75;
    static constexpr qint16 storedFormat = 101; // the rack file's format number
    static constexpr int gridColumns = 5;
    static constexpr int gridLeft = 20; // the grid's origin in the client area
    static constexpr int gridTop = 56;
    static constexpr int scrollBarSize = 16;
    static constexpr int designedWidth = 1196;
    static constexpr int designedHeight = 750;

    explicit RackWindow(QWidget* parent = nullptr);
    ~RackWindow() override;

    // ---- Data model (rackwindow.cpp) ----

    // Cart number `index`; none outside the cells. Once the rack is read,
    // cells 0 to 74 hold the carts and cell 75 is empty. Only the rack puts
    // a cart in a cell.
    CartClass* cart(qint64 index) const { return index >= 0 && index < carts_.size() ? carts_[index] : nullptr; }
    const QVector<CartClass*>& carts() const { return carts_; }
    qint64 numCarts = 0; // bound of every pass over the carts
    qint64 cartSize = 0; // 0, 1 or 2
    qint64 cartMode = 0; // 0 nothing more, 1 volume sliders, 2 progress bars
    QString rackName;
    qint64 rackFileFormat = 0;
    QString file; // the rack file's path
    qint64 queuedCart = 0; // the keyboard selection; -1 none
    qint64 lastActiveCart = 0; // the cart the status strip showed last; -1 none
    qint64 oldElapsed = 0; // the elapsed seconds the strip showed last; -1 after its idle text
    qint64 cartDropMode = 0; // 0 to 3: the order in which dropped files fill empty carts
    qint64 oldXscroll = 0;
    qint64 oldYscroll = 0;
    qint64 savedWidth = 0; // the geometry read from the rack file
    qint64 savedHeight = 0;
    qint64 savedXPos = 0;
    qint64 savedYPos = 0;
    qint64 talkVolume = 0; // slider units 0..100, the output volume while Talk is down
    qint64 normalVolume = 0; // slider units, put back when Talk is released
    bool draggingVolume = false;
    QList<int> cartQueue; // cart numbers waiting to play, head first
    qint64 currentLeftVolume = 0; // 0..255, the level of the current polling tick
    qint64 currentRightVolume = 0;
    // The player-polling loop, a child of the window: made as
    // `new RackPlayerPoll(this)`, given `wind`, then `Run()`; `Kill()` at quit.
    RackPlayerPoll* playerPoll = nullptr;
    RackLoader* rackLoader = nullptr; // the rack loader; owned by the window
    ArchiveWriter* archiveWriter = nullptr;
    qint64 cartsInitNum = 0;

    void setWindowNum(int rackIndex);
    void setCopyingCartColor(bool on) { copyingCartColor_ = on; }

    // The client area's size and place, as the rack file stores them.
    int Width() const;
    int Height() const;
    int Left() const;
    int Top() const;
    void setWidth(int width);
    void setHeight(int height);
    void setLeft(int left);
    void setTop(int top);

    // ---- RackServices ----
    int windowNum() const override { return windowNum_; }
    void Show() override;
    bool isMuted() const override;
    int lastCartNum() const override { return lastCartNum_; }
    void setLastCartNum(int n) override { lastCartNum_ = n; }
    bool insertingBlankCart() const override { return insertingBlankCart_; }
    bool deletingBlankCart() const override { return deletingBlankCart_; }
    bool copyingCartColor() const override { return copyingCartColor_; }
    bool gotCartCopyColor() const override { return gotCartCopyColor_; }
    QColor cartCopyColor() const override { return cartCopyColor_; }
    QColor cartCopyTextColor() const override { return cartCopyTextColor_; }
    bool cartCopyBoldText() const override { return cartCopyBoldText_; }
    // rackwindow_editing.cpp
    void setCartCopyColors(const QColor& buttonColor, const QColor& textColor, bool boldText) override;
    void InsertBlankCart(int n) override;
    void deleteCart(int n) override;
    // rackwindow_playback.cpp
    void AbortAllCarts() override;
    // rackwindow_queue.cpp
    bool CheckToQueueCartPlayback(int n) override;
    void UnqueueCart(int n) override;

    // ---- Opening and closing (rackwindow.cpp, StartPlayerPoll in rackwindow_pollingloop.cpp) ----
    void Event_Open();
    void init(const QString& rackFile);
    // Starts the player-polling loop; the loader calls it when every cart is loaded.
    void StartPlayerPoll();
    // True cancels the close: a close that is not the application quitting
    // hides the window.
    bool Event_CancelClose(bool appQuitting);

    // ---- Menus (rackwindow.cpp) ----
    void AddMenuHandlers();
    void Event_EnableMenuItems() override;

    // ---- Rack file (rackwindow_rackfile.cpp, rackwindow_rackdata.cpp) ----
    void ReadRack();
    // False, with the user told, when the rack file could not be written.
    bool WriteRack(bool backup);
    void ReadRackData(BigEndianReader& stream);
    void WriteRackData(BigEndianWriter& stream);
    bool FileSaveRack();
    // The rack name as it goes into the rack file.
    QByteArray StoredNameBytes() const;
    // A grid of 75 new carts with default settings; no file is touched.
    void MakeBlankRack();

    // ---- Rack archive (rackwindow_archive.cpp) ----
    bool ManagementArchive();
    // At a quit: an archive still being written is given up, and the user told.
    void AbandonArchive();
    bool ManagementLoadfromArchive();
    // False when `file` exists but could not be read; a missing file adds nothing.
    // They read and compress the whole file and touch nothing else, so that
    // the archiver runs them on a worker thread.
    static bool AddAFile(BigEndianWriter& stream, const QString& file, qint64 cartIndex);
    static bool AddFile(BigEndianWriter& stream, const QString& file, qint64 cartIndex);
    void ExtractFilesFromArchive(BigEndianReader& stream, const QString& folder, bool prepend);

    // ---- Old rack import (rackwindow_oldimport.cpp) ----
    // Takes the name and the carts' settings and files from a rack of the older
    // format; the rack file takes them at the next save. Always True.
    bool OldFileImportRack();
    // The bytes before the first zero byte; the whole field when it has none.
    static QByteArray ConvertFromCString(const QByteArray& text);

    // ---- Grid geometry and placement (rackwindow_grid.cpp) ----
    void Event_Resized();
    void HandleWindowSize();
    void HandleCartSizeChange();
    // Marks the window's own surface for redrawing, around its controls,
    // each of which asks for its own redraw when what it shows changes.
    void UpdateAroundControls();
    // A rack that opens shows its carts once they have their players, or
    // after gridHoldMs at the most: painted before, every cart would be
    // painted twice over, the first time without its length.
    void HoldGridUntilLoaded();
    void RevealGrid();
    static constexpr int gridHoldMs = 150;
    // While the racks of the last run open, each one's carts wait for those
    // opened after it, which may cover it: a rack left wholly covered paints
    // its carts when it is next seen, not fifty racks' at start-up.
    void HoldGridWhileRacksOpen();
    void EndRacksOpeningHold();
    void TryToPositionWindow(qint64 width, qint64 height, qint64 left, qint64 top);
    void ScrollBarVert_ValueChanged();
    void ScrollBarHorz_ValueChanged();
    bool EditChangeCartSize();
    bool EditShowVolumeSliders();
    bool EditShowProgress();
    bool EditShowNothing();

    // ---- Status strip, file drops and clock (rackwindow_status.cpp) ----
    void CanvasStatus_Open();
    void CanvasStatus_Paint(QPainter& g);
    // A word on the sound server in the strip ("" clears it), under whatever
    // else the strip shows.
    void ShowSoundServerNotice(const QString& text);
    QString soundServerNotice;
    void CanvasStatus_DropObject(QDropEvent* drag);
    void CanvasStatus_DoubleClick();
    // False when the rack has no empty cart left.
    bool AddToNextEmptyCart(const QString& soundFile, const QString& title, qint64 order);
    // The strip's font at a text size in pixels.
    QFont StatusStripFont(int pixelSize) const;
    void ClockTimer_Action();
    void SetClockDisplay();
    // The window became wholly covered by others, or was seen again.
    void Event_Covered(bool covered);
    // A window wholly covered by others rests its clock, which then costs
    // nothing; shown again, it tells the time at once.
    void ClockCovered(bool covered);
    // From `now` to just after the next second begins.
    static int clockTickMs(const QDateTime& now);

    // ---- Player polling and supervision (rackwindow_playback.cpp, rackplayerpoll.*) ----
    void DoSoundMetering(SoundPlayer& m);
    void SupervisionTimer_Action();
    bool EndFinishedCart(CartClass& c) override;
    // rackwindow_pollingloop.cpp
    void LookAtCarts() override;
    // False only while no cart of the rack plays (the tally's poll skips it).
    bool CartsMayPlay() const { return cartsMayPlay_; }
    void CartChangedForRemote() override { remoteChanges_ = true; }
    // Whether a cart was marked for the remote clients since the last call.
    bool TakeRemoteChanges() { return std::exchange(remoteChanges_, false); }
    // ---- Cart queue and repeats (rackwindow_queue.cpp) ----
    void QueueTimer_Action();
    void QueueCart(int n);
    void PlayNextQueuedCart();
    void UnqueueAllCarts();
    // Two carts of this rack changed cells: the queue, the current cart and
    // the keyboard selection follow them.
    void CartCellsExchanged(int a, int b) override;

    // ---- Rack-wide playback commands (rackwindow_playback.cpp) ----
    void ForceAbortAllCarts();
    void PausePlayingCarts();
    void FadeCurrentCart();
    void ResetDisabledCarts();
    void PlayNextCart(int n);
    void ResetPlayedCarts();
    void ClearPlayTimes();
    void ResetHighlightedCarts();
    void MaxVolumes();
    void SetPlayingCartVolume(qint64 v);
    bool EditResetDisabledCarts();
    bool EditMaxVolumes();
    bool EditPausePlayingCarts();
    bool EditFadeCurrentCart();
    bool ActionClearPlayTimes();
    bool ActionResetPlayedCarts();
    bool ActionResetHighlightedCarts();

    // ---- Mute, talk and master volume (rackwindow_mutetalk.cpp) ----
    void HandleMute();
    void MuteCarts();
    void HandleTalk();
    bool EditMute();
    bool ActionTalk();
    void MuteButton_Action();
    void TalkButton_Action();
    void VolumeSlider_Open();
    void VolumeSlider_ValueChanged();
    void VolumeSlider_ActionTriggered();
    void VolumeSlider_MouseDown();
    void VolumeSlider_MouseUp();
    void VolumeSlider_MouseExit();
    void VolumeSlider_LostFocus();

    // ---- Rack editing (rackwindow_editing.cpp) ----
    qint64 VerticalSortMap(qint64 n) const;
    bool EditClearAllCartsFromRack();
    bool RacksRename();
    bool EditAlphabetizeRack();
    bool ManagementSetCartColorsToDefault();
    bool ManagementLockVolumeSliders();
    // The caption of the shared "Lock Volume Sliders" item for this rack.
    void ShowLockVolumeSlidersCaption() const;
    bool volumeSlidersLocked() const { return volumeSlidersLocked_; }
    bool ManagementCopyCartColor();
    bool ManagementRackSpreadsheet();
    bool ManagementInsertBlankCart();
    bool ManagementDeleteCart();

    // ---- Designed controls (made by rackwindow.cpp, objectName = the name) ----
    QTimer* SupervisionTimer = nullptr; // 1000 ms supervision
    QTimer* ClockTimer = nullptr; // the clock, just after each second begins
    QTimer* QueueTimer = nullptr; // repeats, queue and slider: 200 ms, 1 s while the rack is idle
    static constexpr int queuePeriodMs = 200;
    static constexpr int idleQueuePeriodMs = 1000;
    QPushButton* MuteButton = nullptr; // checkable; down = muted
    EventCanvas* CanvasStatus = nullptr;
    QProgressBar* StatusProgressBar = nullptr;
    QSlider* VolumeSlider = nullptr;
    QWidget* GridArea = nullptr; // the grid area
    QScrollBar* ScrollBarVert = nullptr;
    QScrollBar* ScrollBarHorz = nullptr;
    ClockFace* StaticClock = nullptr;
    QProgressBar* LeftChannelVolume = nullptr;
    QProgressBar* RightChannelVolume = nullptr;
    QPushButton* TalkButton = nullptr; // checkable; down = talk level in force

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<CartClass*> carts_;
    // rackwindow.cpp
    void CreateControls();
    void CreateGrid();
    void ConnectControls();
    void StopCartsForClose();
    // rackwindow_pollingloop.cpp
    void StopPollingLoop();
    void ResumeUnfinishedLoader();
    int menuHeight() const;
    // rackwindow_grid.cpp
    void ScrollGrid(qint64 dx, qint64 dy);
    void SetCartModeOfAll(qint64 mode);
    // rackwindow_queue.cpp
    void LookAtQueuedAndTimedCarts();
    void SyncVolumeSlider();
    void SetQueuePeriod(int periodMs);
    // rackwindow_mutetalk.cpp: the output volume, and the talk level while Talk is down.
    void takeVolumeSlider(int percent);
    // rackwindow_status.cpp
    void ScheduleClockTick(const QDateTime& now);
    void PaintPlayingCart(QPainter& g, CartClass& c);
    void PaintIdleStrip(QPainter& g);
    void PaintSoundServerNotice(QPainter& g, bool cartPlaying);
    // Shows the strip's progress bar at `value`, or hides it for -1, once the paint is over.
    void ShowStatusProgress(int value);
    // rackwindow_rackfile.cpp
    bool KeepUnreadableFile();
    void OpenAsBlankRack();
    void WriteBackup();
    // rackwindow_archive.cpp
    QString ExtractionTarget(const QByteArray& recordName, qint64 cartIndex, const QString& folder, bool prepend);
    // False when the extraction must stop.
    bool ExtractRecord(const ArchiveRecord& record, const QString& folder, bool prepend);
    // rackwindow_oldimport.cpp
    void ApplyOldRack(const OldRackFile& old);
    // rackwindow_rackdata.cpp: the carts of the grid, 0 before it is built.
    qint64 builtCarts() const;

    int windowNum_ = 0;
    int lastCartNum_ = 0;
    bool copyingCartColor_ = false;
    // Which way the next Lock Volume Sliders goes, as this rack's caption says.
    bool volumeSlidersLocked_ = false;
    bool gotCartCopyColor_ = false;
    QColor cartCopyColor_ = QColor(0, 0, 0);
    QColor cartCopyTextColor_ = QColor(0, 0, 0);
    bool cartCopyBoldText_ = false;
    bool insertingBlankCart_ = false;
    bool deletingBlankCart_ = false;
    // False once a supervision tick found every cart idle, until LookAtCarts.
    bool cartsMayPlay_ = false;
    bool timedCarts_ = false; // a playlist cart or a scheduled repeat at the last look
    bool remoteChanges_ = false;

    QWidget* gridContent_ = nullptr; // inside GridArea, holds the carts, moved to scroll them
    void ShowGridWhenFree();
    enum GridHold { GridLoading = 1, GridRacksOpening = 2 };
    int gridHolds_ = 0;
    bool covered_ = false;
    QByteArray rackNameBytes_; // the name as read, written back while the name is unchanged
    // The rack file existed but could not be read whole; it is kept in the
    // backups folder before it is first overwritten.
    bool unreadableFile_ = false;
    // The last body read held a cart count outside 0..75.
    bool cartCountOutOfRange_ = false;
    // The last body read ended before its head (up to the cart size) was whole.
    bool headUnreadable_ = false;
};
