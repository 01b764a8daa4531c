#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The application's windows in front-to-back order, hidden ones included.
// It is the one answer to "which window is in front": Qt's activeWindow() is
// empty whenever another program has the focus, which a studio set-up with
// a remote control or a MIDI desk relies on not mattering.
//
// A window joins with add() when it is created and leaves when it is
// destroyed. Activation and showAndRaise() bring it to the front; hiding sends
// it to the back, so the front window is always a visible one when any is.
class WindowStack : public QObject {
    Q_OBJECT

public:
    explicit WindowStack(QObject* parent = nullptr);

    // rackIndex tags a rack window with its index (0 to 49), -1 for others.
    void add(QWidget* window, int rackIndex = -1);

    // Makes the window visible, raises and activates it, and puts it in front.
    void showAndRaise(QWidget* window);
    // Makes the window visible behind the front window, which keeps the focus:
    // the new window neither asks for the focus nor is given it on mapping.
    void showBehindFront(QWidget* window);

    // Every window, hidden ones included.
    int count() const { return entries_.size(); }
    QList<QWidget*> windows() const;
    // The front-most visible window, none when no window is visible.
    QWidget* front() const;
    bool anyVisible() const { return front() != nullptr; }

    int rackIndexOf(const QWidget* window) const;
    QWidget* rackWindow(int rackIndex) const;

signals:
    // A window appeared, disappeared or was removed.
    void visibilityChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        int rackIndex = -1;
    };
    int indexOf(const QObject* window) const;
    void moveToFront(const QObject* window);
    void moveToBack(const QObject* window);
    void removeDestroyed();

    QList<Entry> entries_;
};
