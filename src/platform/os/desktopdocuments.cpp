#include "platform/os/desktopdocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace {

constexpr int connectMilliseconds = 1000;
constexpr int keepListeningMilliseconds = 1000;

Q_LOGGING_CATEGORY(documentsLog, "velmora.documents")

} // namespace

DesktopDocuments::DesktopDocuments(EventHandler events, QObject* parent)
    : QObject(parent), events_(std::move(events))
{
    keepListening_.setInterval(keepListeningMilliseconds);
    connect(&keepListening_, &QTimer::timeout, this, &DesktopDocuments::KeepListening);
}

DesktopDocuments::~DesktopDocuments() = default;

QString DesktopDocuments::socketPath()
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return {};
    return QDir(runtime).filePath(QStringLiteral("velmora-documents"));
}

bool DesktopDocuments::listen(const QString& path)
{
    if (path.isEmpty() || server_)
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(connectMilliseconds))
        return false;
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &DesktopDocuments::accept);
    if (server_->listen(path)) {
        path_ = path;
        keepListening_.start();
        return true;
    }
    delete server_;
    server_ = nullptr;
    return false;
}

bool DesktopDocuments::forward(const QString& path, const QStringList& documents)
{
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    for (const QString& document : documents)
        socket.write("open " + QFileInfo(document).absoluteFilePath().toUtf8() + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(connectMilliseconds)) {
    }
    socket.disconnectFromServer();
    return true;
}

void DesktopDocuments::KeepListening()
{
    if (!server_ || server_->isListening())
        return;
    const QString failure = server_->errorString();
    if (server_->listen(path_))
        qCWarning(documentsLog).noquote() << QStringLiteral("The documents socket stopped (%1); it listens again").arg(failure);
}

void DesktopDocuments::accept()
{
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readLines(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        readLines(client);
    }
}

void DesktopDocuments::readLines(QLocalSocket* client)
{
    while (client->canReadLine()) {
        QByteArray line = client->readLine(maxLineLength + 1);
        if (!line.endsWith('\n')) {
            // Longer than any path: not one of ours.
            client->abort();
            return;
        }
        line.chop(1);
        handleLine(client, line);
    }
    if (client->bytesAvailable() > maxLineLength)
        client->abort();
}

void DesktopDocuments::handleLine(QLocalSocket* client, const QByteArray& line)
{
    if (line.startsWith("open ")) {
        const QString path = QString::fromUtf8(line.mid(5));
        // Only absolute file paths: never a URL or a name relative to our folder.
        if (QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
            emit documentOpened(path);
        return;
    }
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 3 && words[0] == "event") {
        bool handled = false;
        const QString reply = events_(QString::fromUtf8(words[1]), QString::fromUtf8(words[2]), &handled);
        client->write((handled ? reply.toUtf8() : QByteArray()) + '\n');
    }
}
