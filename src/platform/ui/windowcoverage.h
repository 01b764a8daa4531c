#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPointer>
#include <functional>

class QWidget;

// Tells when a top-level window is wholly covered by other windows, from the
// X server's visibility notices, so that what only shows (a rack's clock) can
// rest there. Without an X display no window ever counts as covered.
class WindowCoverage : public QAbstractNativeEventFilter {
public:
    using Listener = std::function<void(bool covered)>;

    WindowCoverage();
    ~WindowCoverage() override;
    WindowCoverage(const WindowCoverage&) = delete;
    WindowCoverage& operator=(const WindowCoverage&) = delete;

    // Asks for the notices of the window's native window, once it is shown;
    // the listener hears each change until the window goes.
    void follow(QWidget& window, Listener listener);
    // Covering can be told on this display.
    static bool tells();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Followed {
        QPointer<QWidget> window;
        Listener listener;
        bool covered = false;
    };
    void note(quint32 nativeWindow, bool covered);

    QHash<quint32, Followed> followed_;
};
