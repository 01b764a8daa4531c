#pragma once

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "common/cartdragdata.h"

class BigEndianReader;
class BigEndianWriter;
class SoundPlayer;
class PlayListWindow;
class QPainter;
class RackServices;

// The keys of a press as the cart reads them: Shift, Option (Alt), Control
// (Meta) and Command (Ctrl); a contextual click is the secondary button, or
// the primary one with Control held.
struct CartPressKeys {
    bool shift = false;
    bool option = false;
    bool control = false;
    bool command = false;
    bool contextual = false;

    static CartPressKeys of(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
};

// What a drop brings a cart: the first item when it is a local file, and the
// cart named by drag data that came from a widget of this program.
struct CartDrop {
    QString file;
    std::optional<CartDragRef> cart;
    bool shift = false; // held at the drop: a cart is copied rather than exchanged
};

// One cart: the button in a rack slot that plays one sound file (or runs one
// playlist). The cart editor, the rack file, the rack's timers, the triggers
// and the cart transfer read and write its properties directly, so they are
// public. A file is an absolute path; the empty text is no file.
//
// `volume` is the cart's level setting; a fade never writes it. A fade moves
// `playLevel`, the level of the play under way, which every play starts from
// afresh: `volume`, or silence for a fade-in. The rack's 50 ms loop steps the
// fade through `FadeTick`.
class CartClass : public QWidget {
    Q_OBJECT

public:
    explicit CartClass(QWidget* parent = nullptr);
    ~CartClass() override;

    // The rack's set-up of a cart it has just made for `slot` of its grid.
    void SetUpNewSlot(RackServices* rack, int slot);

    // Lifecycle.
    void Event_Open();
    void init();
    void CreateTriangle();
    void SetCartSize(qint64 size);
    void ClearCart();

    // File assignment.
    void SetFile(const QString& newFile, const QString& newTitle);
    void SetFileNoTitleChange(const QString& newFile);
    void CheckIfPlayListFile(const QString& candidate);
    // Links a playlist cart to its playlist window when it has none; the
    // window is hidden unless playlists of carts are to be shown. Runs
    // before the face is painted, never inside the paint.
    void LinkPlaylistWindow();
    void ReloadSoundFileIfNecessary();
    // A cart can take the file: a regular file with audio to play, or a playlist.
    static bool CanTakeFile(const QString& candidate);
    // The message for dropped files that no cart can take: one line each.
    static QString NotPlayableMessage(const QStringList& files);

    // The cart record of the rack file (defined with the rack file's code).
    void WriteCartDataToFile(BigEndianWriter& stream) const;
    void ReadCartDataFromFile(BigEndianReader& stream);

    // Playback commands.
    void Play();
    void StopPlaying();
    void PausePlaying();
    void ForceStopPlaying();
    void SetVolume(qint64 v);
    void Fade();
    void PlayFadeIn();
    void PlayFadeInFromLastFadeOut();
    void PlayFrom(double seconds, bool pause);
    // One 50 ms step of the play's fade: a fade-out lowers the level by
    // `fadeRate` and, once it is silent, ends the play; a fade-in raises it
    // by `fadeRate` up to `volume`.
    void FadeTick();
    // The play follows a new `volume`: a running fade goes on from where it
    // stands, never above the new setting.
    void FollowVolume();
    // Ends the play's fades; the level is the setting again.
    void EndFades();

    // Face: the time fields brought up to date from the player, then the
    // whole face drawn; `clockSecond` is the second of the time of day.
    void Event_Paint(QPainter& g, int clockSecond);

    // Mouse input; coordinates are the cart's own.
    bool Event_MouseDown(int x, int y, const CartPressKeys& keys);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

    // A drop of a file or of a dragged cart.
    void Event_DropObject(const CartDrop& drop);
    static CartDrop DropOf(const QDropEvent& event);

    // Gives the cart a player of its own on its own file (none without a
    // file), at the cart's volume; the one it held is let go.
    void TakeOwnPlayer();

    // The cart options dialog, which the editors provide; tests install their own.
    using CartAction = void (*)(CartClass* cart);
    static void installOptionsDialog(CartAction open);

    // Text layout.
    void SetDrawingInformation();
    static qint64 GetStringWidth(QPainter& g, const QString& text);
    static QString ShortenStringByOne(const QString& text);

    // A player with audio to play.
    bool hasPlayer() const;
    // The cart has a title but its sound file is not there: it never had one,
    // or the file was missing when its player was last opened.
    bool FileNotFound() const;
    // Brings duration, elapsed and remaining up to date from the player, as
    // painting does; readers of a cart that is never painted call it first.
    void UpdateTimesFromPlayer();
    // Reloading on play is on, by the global setting or the cart's own.
    bool reloadsOnPlay() const;

    // Declared in the order of the cart's property list.
    QString file;
    std::unique_ptr<SoundPlayer> m;
    bool playing = false; // stays True while paused
    RackServices* wind = nullptr;
    qint64 cartNum = 0; // slot 0..74: 5 x row + column
    qint64 elapsed = 0;
    qint64 remaining = 0;
    bool disabled = false;
    bool abort = false; // starting it stops the other playing carts of its rack
    QColor buttonColor = QColor(0, 0, 0);
    qint64 duration = 0;
    qint64 fadeRate = 0; // volume steps per 50 ms tick of a fade
    QString hotkey;
    bool looping = false;
    qint64 modifiers = 0;
    bool oneShot = false;
    QString title;
    qint64 volume = 0; // 0..255
    qint64 fileFormat = 0;
    qint64 cartSize = 0;
    qint64 xPos = 0;
    qint64 yPos = 0;
    qint64 volSlider = 0; // the value of the cart's slider, which is never shown
    qint64 cartMode = 0; // 0 plain, 1 volume band, 2 progress bar
    bool volumeSliding = false;
    bool paused = false;
    bool fading = false;
    qint64 playLevel = 0; // 0..255: `volume`, or where the play's fade has brought it
    bool lockVolume = false;
    qint64 oldVol = 0;
    bool queued = false; // the rack's keyboard selection
    qint64 startOffset = 0; // in point, seconds from the start
    qint64 endOffset = 0; // out point, seconds before the end
    qint64 fadeoutTime = 0; // seconds before the end at which the rack fades the cart out
    bool clickRestartsPlayback = false;
    bool playBackwards = false;
    bool isPlayList = false;
    PlayListWindow* thePlaylistWindow = nullptr;
    qint64 rateValue = 0; // 16.16 offset: the player's rate is 65536 - rateValue
    qint64 pitchValue = 0; // stored and edited; a play keeps the file's pitch whatever it says
    bool clickPausesPlayback = false;
    bool cartStartAbortsOthers = false;
    qint64 repeatPeriod = 0; // seconds between automatic replays
    double nextRepeatPlayTime = 0.0; // on the monotonic clock; 0 = none
    qint64 MidiNote = 0;
    QString soundOutputDevice;
    qint64 leftCh = 0;
    qint64 rightCh = 0;
    bool fadeoutCartOnClick = false;
    QPolygonF fx; // the drag corner's triangle
    QString drawingTitle;
    qint64 titleFontSize = 0;
    qint64 hotkeyTextSize = 0;
    qint64 rackNum = 0;
    bool fadingIn = false;
    bool queueCartPlayback = false;
    qint64 queueNumber = 0; // place in the rack's play queue from 1; 0 = not queued
    bool clientSocketDirty = false; // set through MarkChangedForRemote
    // The next time sweep tells the remote clients about the cart.
    void MarkChangedForRemote();
    bool fadeInCart = false;
    double startOffsetFraction = 0.0;
    double endOffsetFraction = 0.0;
    qint64 numTimesPlayed = 0;
    bool alreadyPlayed = false;
    QColor textColor = QColor(0, 0, 0);
    bool boldText = false;
    bool reloadSoundFileOnPlay = false;
    bool dontMarkAsPlayed = false;
    QString tempReloadFile; // the copy the player was last opened from
    qint64 MidiNoteChannel = 0;
    bool LogFilePlay = false;
    bool playedMarkShown = false; // `alreadyPlayed` as the played mark shows it
    // Clears the played state and its mark together: the rack's polling,
    // which would otherwise clear the mark, sleeps while nothing plays.
    void ForgetPlayed() { alreadyPlayed = playedMarkShown = false; }
    bool highlight = false;
    double fadeoutTriggerTime = 0.0; // player position at which the last fade-out began
    bool fileMissing = false; // `file` was not there when the player was last opened
    // The bytes the three texts were read as from the cart record, written
    // back unchanged while the text is what they show.
    QByteArray titleBytes;
    QByteArray hotkeyBytes;
    QByteArray soundOutputDeviceBytes;

    static inline const QColor defaultButtonColor = QColor(200, 200, 200);
    static inline const QColor triangleColor = QColor(38, 38, 38);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the drawing information was last worked out from.
    struct DrawingInputs {
        QString title;
        QString hotkey;
        bool boldText = false;
        qint64 cartSize = 0;
        bool operator==(const DrawingInputs&) const = default;
    };
    std::optional<DrawingInputs> drawingInputs_;

    bool RackModePress();
    bool BandPress(int x, int y);
    bool ModifierPress(const CartPressKeys& keys);
    bool PressOnPlayingCart();
    bool PressOnIdleCart();
    bool OpenOptionsUnlessLocked();
    bool AskQueue();
    void StartCartDrag();
    void TakeDroppedFile(const QString& dropped);
    void TakeFileOfDrop(const QString& newFile, const QString& dropped);
    void TakeDroppedCart(const CartDragRef& source, bool copy);

    // A corner press waits for the pointer to move before the drag starts:
    // a bare click there would otherwise drop the cart on itself.
    bool dragArmed_ = false;
    QPoint pressPoint_;
    bool pressTracked_ = false; // the press went on: its moves and release reach the cart
    int wheelRemainder_ = 0; // eighths of a degree not yet turned into volume steps

    void OpenPlayer();
    void ReleasePlayer();
    void LoadPlayerToRamIfAsked();
    void RoutePlayer();
    void StartPlayer();
    void MarkPlaying();
    void ScheduleRepeat();
    void PlayPlaylist();
    // `Play`, from silence with a fade-in when `fadeIn`.
    void StartPlay(bool fadeIn);
    void BeginPlayLevel(bool fadeIn);
    void FadeOutStep();
    void EndFadeOut();
    void FadeInStep();
    // The immediate stop of both stop commands: rewound, fades ended, clients told.
    void StopAndRewind();
};
