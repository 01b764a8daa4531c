#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct _XDisplay;

// A private X server (Xvfb) with a window manager (openbox), and the two
// ways the bench acts on it: keys pressed through the server's XTest
// extension, stamped on the bench's clock, and xdotool for what an operator
// does with windows and menus.
class XSession {
public:
    XSession();
    ~XSession();
    bool running() const;
    // ":<n>", for the DISPLAY of the programs that show windows here.
    QString display() const;

    // The first visible window whose name matches `pattern` (a regular
    // expression), waiting up to `timeoutMs`; "" if none came.
    QString findWindow(const QString& pattern, int timeoutMs) const;
    // Runs xdotool with `arguments`; true when it succeeded.
    bool xdotool(const QStringList& arguments) const;
    // Presses and releases the key of `keysym` (e.g. "a") through XTest and
    // returns the moment on BenchClock just before the press was sent; -1
    // when XTest is missing.
    double pressKey(const char* keysym);
    // Presses and releases the left button where the pointer is, as pressKey does a key.
    double clickButton();

private:
    using FakeKeyEvent = int (*)(_XDisplay*, unsigned, int, unsigned long);
    using FakeButtonEvent = int (*)(_XDisplay*, unsigned, int, unsigned long);
    QProcess server_;
    QProcess windowManager_;
    QString display_;
    _XDisplay* connection_ = nullptr;
    FakeKeyEvent fakeKeyEvent_ = nullptr;
    FakeButtonEvent fakeButtonEvent_ = nullptr;
};
