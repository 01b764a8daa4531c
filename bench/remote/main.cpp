// Figures of the remote control: how late a key press is answered while
// another client floods dump requests and never reads, and while 100 clients
// pour bytes that hold no request (with the memory the program keeps once
// they have gone), what the 250 ms sweeps cost with 1000 clients and 3 carts
// playing, and how long one dump of a full rack takes to build and queue.
//
// Run with --flood PORT COUNT it is instead those pouring clients; with
// --clients PORT COUNT it is instead the crowd of clients: COUNT
// connections that read everything they are sent, printing the running total
// of bytes read once a second, until the process is ended. The sweep's
// figure is the whole program's CPU time (every thread) over 20 s of wall
// time, with the bytes the crowd read in that time beside what 4 sweeps a
// second of the playing carts' TIME lines to every client make.
#include "../../tests/support/fakes.h"
#include "../../tests/support/wavwriter.h"
#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/audio/audioengine.h"
#include "platform/os/openfiles.h"
#include "platform/ui/windowstack.h"
#include "player/playerfinishreceiver.h"
#include "rack/rackplayerpoll.h"
#include "rack/rackscreens.h"
#include "rack/rackwindow.h"
#include "rackfile/rackloader.h"
#include "remote/appremoterackaccess.h"
#include "remote/clientsocket.h"
#include "remote/remoteserver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int crowdSize = 1000;
constexpr int floodBytes = 64 * 1024;
constexpr int floodersCount = 100;
constexpr int sweepSeconds = 20;
constexpr std::array playingCarts{10, 20, 30};
constexpr int timeLineBytes = 44;

class OneScreen : public RackScreens {
public:
    QList<Screen> screens() const override { return {{QRect(0, 0, 1920, 1200), QRect(0, 25, 1920, 1175)}}; }
};

// Runs the event loop, sleeping while nothing happens, until `done` holds
// or the time is up.
template <typename Condition> bool runUntil(Condition done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

qint64 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// Leaves room for both ends of the crowd's connections in one machine.
void allowManyFiles()
{
    if (OpenFiles::limit() < 4 * (2 * crowdSize + 256))
        OpenFiles::setLimit(4 * (2 * crowdSize + 256));
}

int runCrowd(quint16 port, int count)
{
    allowManyFiles();
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    qint64 bytesRead = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&bytesRead] {
        std::printf("%lld\n", static_cast<long long>(bytesRead));
        std::fflush(stdout);
    });
    report.start(1000);
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                         [s = socket.get(), &bytesRead] { bytesRead += s->readAll().size(); });
        socket->connectToHost(QHostAddress::LocalHost, port);
        // One at a time, so that the server's backlog never overflows.
        socket->waitForConnected(10000);
        crowd.push_back(std::move(socket));
    }
    return QCoreApplication::exec();
}

// COUNT connections that pour bytes holding no request as fast as the
// program takes them and never read, until the process is ended.
int runFlooders(quint16 port, int count)
{
    allowManyFiles();
    const QByteArray garbage(floodBytes, 'x');
    std::vector<std::unique_ptr<QTcpSocket>> flooders;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setReadBufferSize(1);
        QTcpSocket* s = socket.get();
        const auto pour = [s, &garbage] {
            if (s->bytesToWrite() < floodBytes)
                s->write(garbage);
        };
        QObject::connect(s, &QTcpSocket::connected, s, pour);
        QObject::connect(s, &QTcpSocket::bytesWritten, s, pour);
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->waitForConnected(10000);
        flooders.push_back(std::move(socket));
    }
    std::printf("connected\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// An App with one rack window in front, all 75 carts loaded, serving
// remote clients on a free port.
class Studio {
public:
    Studio()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        app = std::make_unique<App>(&messages, &keyboard);
        app->setRackScreens(&screens);
        app->setFinishReceiver(new PlayerFinishReceiver(app.get()));
        app->setNumRacks(50);
        for (int i = 0; i < 50; ++i) {
            app->setRackName(i, QStringLiteral("Untitled ") + QString::number(i + 1));
            app->setRackAtMenuPosition(i, i + 1);
        }
        app->setOurRacksFolder(home.path() + QStringLiteral("/VelmoraRacks"));
        app->setOurBackupRacksFolder(app->ourRacksFolder() + QStringLiteral("/Backups"));
        app->setOurSandboxFilesFolder(home.path() + QStringLiteral("/VelmoraFiles"));
        QDir().mkpath(app->ourBackupRacksFolder());
        app->OpenRack(0);
        rack = app->racks()[0];
        for (int tick = 0; tick < 100 && rack->rackLoader && !rack->rackLoader->finished(); ++tick)
            rack->rackLoader->Action();
        loadCarts();
        app->windowStack().showAndRaise(rack);
        AppRemoteRackAccess::install();
        app->setPreference(&Preferences::prefsRemotePortNumber, freePort());
        app->InitRemotePort();
    }

    ~Studio()
    {
        setRemoteRackAccess(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < app->racks().size(); ++i) {
            delete app->racks()[i];
            app->setRack(i, nullptr);
        }
        app.reset();
    }

    RemoteServer& server() const { return *app->theServerSocket(); }
    quint16 port() const { return quint16(app->preferences().prefsRemotePortNumber); }

    std::unique_ptr<QTcpSocket> connectClient() const
    {
        auto socket = std::make_unique<QTcpSocket>();
        const qsizetype before = server().ActiveConnections().size();
        socket->connectToHost(QHostAddress::LocalHost, port());
        runUntil([&] { return server().ActiveConnections().size() > before && socket->bytesAvailable() >= 15; }, 10000);
        socket->readAll();
        return socket;
    }

    ClientSocket* connectionOf(const QTcpSocket& client) const
    {
        for (ClientSocket* connection : server().ActiveConnections())
            if (connection->peerPort() == client.localPort())
                return connection;
        return nullptr;
    }

    QTemporaryDir home;
    OneScreen screens;
    FakeMessageBoxes messages;
    FakeKeyboardState keyboard;
    std::unique_ptr<App> app;
    RackWindow* rack = nullptr;

private:
    void loadCarts()
    {
        constexpr int rate = 8000;
        const std::vector<float> samples = WavWriter::sine(rate, 1, 60 * rate, 440.0, 0.1);
        for (int c = 0; c < RackWindow::gridCarts; ++c) {
            const QString path = home.filePath(QStringLiteral("cart%1.wav").arg(c));
            WavWriter::write(path, rate, 1, samples);
            rack->cart(c)->SetFile(path, QStringLiteral("Cart %1").arg(c));
        }
    }
};

void stopAll(Studio& studio)
{
    studio.app->StopAllRacksPlayback();
    QCoreApplication::processEvents();
}

double dumpMs(Studio& studio)
{
    const std::unique_ptr<QTcpSocket> client = studio.connectClient();
    ClientSocket* connection = studio.connectionOf(*client);
    std::vector<double> times;
    for (int i = 0; i < 200 && connection; ++i) {
        QElapsedTimer timer;
        timer.start();
        connection->SendRacksInfo();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QByteArray dump;
        runUntil(
            [&] {
                dump += client->readAll();
                return dump.endsWith("END \r" + QByteArray(100, ' '));
            },
            10000);
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? -1.0 : times[times.size() / 2];
}

double floodNoticeLatencyMs(Studio& studio)
{
    studio.rack->cart(2)->hotkey = QStringLiteral("q");
    const std::unique_ptr<QTcpSocket> flooder = studio.connectClient();
    flooder->setReadBufferSize(1);
    const std::unique_ptr<QTcpSocket> listener = studio.connectClient();
    flooder->write(QByteArray(floodBytes, '\x01'));
    flooder->flush();
    QElapsedTimer timer;
    timer.start();
    listener->write("q");
    listener->flush();
    QByteArray heard;
    const bool answered = runUntil(
        [&] {
            heard += listener->readAll();
            return heard.contains(":Playing Cart 2");
        },
        120000);
    const double latency = double(timer.nsecsElapsed()) / 1e6;
    stopAll(studio);
    return answered ? latency : -1.0;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

struct FloodFigures {
    double answerMs = -1;
    double worstMs = -1;
    double rssGrowthMb = 0;
    int flooders = 0;
};

// An honest client's key press, answered by the notice of the cart it
// starts, while `floodersCount` clients pour bytes; then the memory the
// program holds once they have gone, against before they came.
FloodFigures answerBesideFlooders(Studio& studio, const char* program)
{
    constexpr int presses = 15;
    studio.rack->cart(2)->hotkey = QStringLiteral("q");
    FloodFigures figures;
    const std::unique_ptr<QTcpSocket> honest = studio.connectClient();
    runFor(500);
    const double rssBefore = residentMb();
    const qsizetype before = studio.server().ActiveConnections().size();
    QProcess flooders;
    flooders.start(QString::fromLocal8Bit(program),
                   {QStringLiteral("--flood"), QString::number(studio.port()), QString::number(floodersCount)});
    runUntil([&] { return studio.server().ActiveConnections().size() >= before + floodersCount; }, 60000);
    figures.flooders = int(studio.server().ActiveConnections().size() - before);
    runFor(1000); // the pouring is in full flow
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        honest->readAll();
        QElapsedTimer timer;
        timer.start();
        honest->write("q");
        honest->flush();
        QByteArray heard;
        const bool answered = runUntil(
            [&] {
                heard += honest->readAll();
                return heard.contains(":Playing Cart 2");
            },
            10000);
        times.push_back(answered ? double(timer.nsecsElapsed()) / 1e6 : 10000.0);
        stopAll(studio);
        runFor(100);
    }
    flooders.kill();
    flooders.waitForFinished();
    runUntil([&] { return studio.server().ActiveConnections().size() <= before; }, 60000);
    runFor(2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runFor(1000);
    figures.rssGrowthMb = residentMb() - rssBefore;
    std::sort(times.begin(), times.end());
    figures.answerMs = times[times.size() / 2];
    figures.worstMs = times.back();
    return figures;
}

// The program's CPU use over the next few seconds, in percent of one core.
double cpuPercentFromNow()
{
    const double cpuBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(sweepSeconds * 1000);
    return 100.0 * (processSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
}

// The last running total the crowd has printed.
qint64 crowdBytesRead(QProcess& crowd)
{
    const QList<QByteArray> lines = crowd.readAllStandardOutput().trimmed().split('\n');
    return lines.back().toLongLong();
}

struct SweepFigures {
    double percent = 0.0;
    double withoutClients = 0.0;
    int clients = 0;
    double crowdBytesPerSecond = 0.0;
};

SweepFigures sweepCpuPercent(Studio& studio, const char* program)
{
    SweepFigures figures;
    for (int c : playingCarts)
        studio.rack->cart(c)->Play();
    figures.withoutClients = cpuPercentFromNow();
    QProcess crowd;
    crowd.start(QString::fromLocal8Bit(program),
                {QStringLiteral("--clients"), QString::number(studio.port()), QString::number(crowdSize)});
    runUntil([&] { return studio.server().ActiveConnections().size() >= crowdSize; }, 120000);
    figures.clients = int(studio.server().ActiveConnections().size());
    runFor(1500); // let the connecting settle
    const qint64 readBefore = crowdBytesRead(crowd);
    QElapsedTimer wall;
    wall.start();
    figures.percent = cpuPercentFromNow();
    runFor(1100); // the crowd's next total covers the whole window
    const qint64 readAfter = crowdBytesRead(crowd);
    figures.crowdBytesPerSecond = double(readAfter - readBefore) / (double(wall.nsecsElapsed()) / 1e9);

    crowd.kill();
    crowd.waitForFinished();
    stopAll(studio);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--flood") {
        QCoreApplication floodApp(argc, argv);
        return runFlooders(quint16(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toInt());
    }
    if (argc == 4 && QByteArray(argv[1]) == "--clients") {
        QCoreApplication crowdApp(argc, argv);
        return runCrowd(quint16(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toInt());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    allowManyFiles();
    AudioEngine::useOfflineBackend();
    QApplication application(argc, argv);
    Studio studio;
    if (!studio.server().IsListening()) {
        std::fprintf(stderr, "the remote control does not listen\n");
        return 1;
    }
    std::printf("dump_ms: %.3f\n", dumpMs(studio));
    std::printf("flood_notice_latency_ms: %.1f\n", floodNoticeLatencyMs(studio));
    const FloodFigures flood = answerBesideFlooders(studio, argv[0]);
    std::printf(
        "remote_answer_ms_beside_100_flooders: %.1f (median of 15 presses, the slowest %.1f; %d clients pouring)\n",
        flood.answerMs, flood.worstMs, flood.flooders);
    std::printf("rss_mb_growth_after_flooders: %.1f\n", flood.rssGrowthMb);
    const SweepFigures sweep = sweepCpuPercent(studio, argv[0]);
    std::printf("cpu_percent_without_clients: %.1f\n", sweep.withoutClients);
    if (sweep.clients >= crowdSize)
        std::printf("sweep_cpu_percent_1000_clients: %.1f\n", sweep.percent);
    else
        std::printf("sweep_cpu_percent_1000_clients: %.1f (only %d clients connected)\n", sweep.percent, sweep.clients);
    std::printf("crowd_bytes_read_per_second: %.0f (4 sweeps of %d TIME lines to %d clients make %d)\n",
                sweep.crowdBytesPerSecond, int(playingCarts.size()), sweep.clients,
                4 * int(playingCarts.size()) * timeLineBytes * sweep.clients);
    return 0;
}
