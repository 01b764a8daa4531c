#include "platform/ui/windowstack.h"

#include <QEvent>
#include <QWidget>

WindowStack::WindowStack(QObject* parent) : QObject(parent) {}

void WindowStack::add(QWidget* window, int rackIndex)
{
    if (!window || indexOf(window) >= 0)
        return;
    // A new window opens in front of the others.
    entries_.prepend({window, rackIndex});
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] {
        removeDestroyed();
        emit visibilityChanged();
    });
    emit visibilityChanged();
}

void WindowStack::showAndRaise(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    moveToFront(window);
}

void WindowStack::showBehindFront(QWidget* window)
{
    if (!window)
        return;
    const QWidget* previous = front();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    if (previous && previous != window) {
        moveToFront(previous);
        const int at = indexOf(window);
        if (at >= 0)
            entries_.move(at, 1);
    }
}

QList<QWidget*> WindowStack::windows() const
{
    QList<QWidget*> list;
    for (const Entry& entry : entries_)
        if (entry.window)
            list << entry.window.data();
    return list;
}

QWidget* WindowStack::front() const
{
    for (const Entry& entry : entries_)
        if (entry.window && entry.window->isVisible())
            return entry.window.data();
    return nullptr;
}

int WindowStack::rackIndexOf(const QWidget* window) const
{
    const int at = indexOf(window);
    return at < 0 ? -1 : entries_[at].rackIndex;
}

QWidget* WindowStack::rackWindow(int rackIndex) const
{
    if (rackIndex < 0)
        return nullptr;
    for (const Entry& entry : entries_)
        if (entry.window && entry.rackIndex == rackIndex)
            return entry.window.data();
    return nullptr;
}

bool WindowStack::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        moveToFront(watched);
        break;
    case QEvent::Show:
        moveToFront(watched);
        emit visibilityChanged();
        break;
    case QEvent::Hide:
        moveToBack(watched);
        emit visibilityChanged();
        break;
    default:
        break;
    }
    return false;
}

int WindowStack::indexOf(const QObject* window) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].window == window)
            return i;
    return -1;
}

void WindowStack::moveToFront(const QObject* window)
{
    const int at = indexOf(window);
    if (at > 0)
        entries_.move(at, 0);
}

void WindowStack::moveToBack(const QObject* window)
{
    const int at = indexOf(window);
    if (at >= 0)
        entries_.move(at, entries_.size() - 1);
}

void WindowStack::removeDestroyed()
{
    // A window's QPointer is cleared before its destroyed() arrives.
    entries_.removeIf([](const Entry& entry) { return !entry.window; });
}
