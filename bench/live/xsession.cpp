/*
 * Brings up a throwaway X display and drives the programs shown on it. The constructor blocks
 * while it starts the server, then openbox and the bench's own Xlib connection, which both need
 * the display number the server reports. Failures are not thrown: members keep their empty values,
 * and running(), pressKey() and clickButton() report them. Window searches and commands each run a
 * separate xdotool process, while key presses and clicks go through the open connection.
 */
#include "xsession.h"

#include "clock.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <X11/Xlib.h>
#include <dlfcn.h>

XSession::XSession()
{
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer t;
    t.start();
    // With -displayfd 1, Xvfb picks a free display and writes its number to standard output once
    // it is ready, so a full line also means clients may connect. The wait ends early if the
    // server has exited.
    while (!server_.canReadLine() && t.elapsed() < 20000 && server_.state() != QProcess::NotRunning)
        server_.waitForReadyRead(100);
    const QByteArray number = server_.readLine().trimmed();
    if (number.isEmpty())
        return;
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setStandardErrorFile(QProcess::nullDevice());
    windowManager_.start(QStringLiteral("openbox"), {});
    windowManager_.waitForStarted(5000);
    connection_ = XOpenDisplay(display_.toLocal8Bit().constData());
    // Loaded when needed, so that the bench builds without XTest's headers.
    if (void* xtest = dlopen("libXtst.so.6", RTLD_NOW)) {
        fakeKeyEvent_ = reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
        fakeButtonEvent_ = reinterpret_cast<FakeButtonEvent>(dlsym(xtest, "XTestFakeButtonEvent"));
    }
    // openbox takes the screen once it has started; a window mapped before that gets no frame.
    runFor(1500);
}

XSession::~XSession()
{
    // The connection closes while the server still runs, because Xlib by default ends the whole
    // process when it finds its server gone.
    if (connection_)
        XCloseDisplay(connection_);
    // openbox stops before the server it is connected to. Each has 5 s to obey terminate() before
    // it is killed.
    for (QProcess* process : {&windowManager_, &server_}) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(2000);
    }
}

bool XSession::running() const
{
    return connection_ && windowManager_.state() == QProcess::Running;
}

QString XSession::display() const
{
    return display_;
}

QString XSession::findWindow(const QString& pattern, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    // Searches at least once, even with a timeout of 0. The limit is checked between searches, so
    // a slow one can overrun it.
    do {
        QProcess search;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        search.setProcessEnvironment(environment);
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        search.waitForFinished(5000);
        const QByteArray found = search.readAllStandardOutput().trimmed();
        if (!found.isEmpty())
            return QString::fromLatin1(found.split('\n').first());
        runFor(200);
    } while (t.elapsed() < timeoutMs);
    return {};
}

bool XSession::xdotool(const QStringList& arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

double XSession::pressKey(const char* keysym)
{
    if (!connection_ || !fakeKeyEvent_)
        return -1;
    const unsigned code = XKeysymToKeycode(connection_, XStringToKeysym(keysym));
    // Stamped after the keycode lookup, which may have to fetch the keyboard map from the server,
    // so that this time is not counted as latency.
    const double asked = BenchClock::now();
    fakeKeyEvent_(connection_, code, True, CurrentTime);
    XFlush(connection_);
    fakeKeyEvent_(connection_, code, False, CurrentTime);
    XFlush(connection_);
    return asked;
}

double XSession::clickButton()
{
    if (!connection_ || !fakeButtonEvent_)
        return -1;
    const double asked = BenchClock::now();
    fakeButtonEvent_(connection_, Button1, True, CurrentTime);
    XFlush(connection_);
    fakeButtonEvent_(connection_, Button1, False, CurrentTime);
    XFlush(connection_);
    return asked;
}
