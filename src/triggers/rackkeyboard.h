#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class CartClass;
class RackWindow;
struct RackKeyPress;

// The keyboard of one rack window: the key event and the key dispatcher,
// the hot keys with their random choice, the arrows over the 5 by 15 grid
// and Return. A child of its rack window; remote key presses, the MIDI
// Abort action and the infrared remote reach the rack through it too.
class RackKeyboard : public QObject {
    Q_OBJECT

public:
    // The codes of the key texts the dispatcher gives a meaning.
    static constexpr int pageUp = 11;
    static constexpr int pageDown = 12;
    static constexpr int returnKey = 13;
    static constexpr int escape = 27;
    static constexpr int leftArrow = 28;
    static constexpr int rightArrow = 29;
    static constexpr int upArrow = 30;
    static constexpr int downArrow = 31;
    static constexpr int space = 32;

    // Draws an index 0 to count - 1; count is at least 1.
    using RandomIndex = std::function<qint64(qint64 count)>;

    explicit RackKeyboard(RackWindow& rack);

    // The rack's keyboard, made on first use.
    static RackKeyboard& of(RackWindow& rack);

    // A key pressed while the rack window is active; a function key F1 to
    // F15 held at this moment stands in for it. Always True: the rack
    // window takes every key.
    bool Event_KeyDown(const RackKeyPress& press);
    // The dispatcher, on the code of the key's first character. Always True.
    bool DoKeyDown(const QString& key);
    void DoHotKey(const QString& key);
    void DoRandomHotkey(const QString& key);

    // key is one of the arrows' texts. With Control held it sets the volume
    // of the rack's current cart; otherwise it moves the keyboard selection
    // or plays the cart it lands on. Control is the key event's while one is
    // handled, else the keyboard's at this moment.
    void HandleArrowKey(const QString& key);
    // The bound checks after a forward and a backward move: a cart number
    // off the grid becomes cart 0.
    static void ValidateCartNum(qint64& n);
    static void ValidateCartNumReverseDir(qint64& n);
    // Plays or stops the cart of the keyboard selection.
    void HandleEnterKey();

    void setRandomIndex(RandomIndex draw) { randomIndex_ = std::move(draw); }

    static int codeOf(const QString& key);

private:
    void DispatchToCarts(const QString& key);
    void EndColourCopyAndStopAll();
    bool controlHeld() const;
    void SetCurrentCartVolume(int code);
    void MoveSelection(int code);
    void PlayCartMovedTo(int code);
    static qint64 Moved(qint64 n, int code);
    bool HotKeyHits(qint64 n, const QString& key) const;
    CartClass* cartAt(qint64 n) const;

    RackWindow& rack_;
    RandomIndex randomIndex_;
    std::optional<bool> eventControl_; // while a key event is handled
};
