/*
 * Lets one running instance receive documents and events over a local socket. A starting program
 * forwards its paths as escaped lines and learns from the result whether an instance answered. The
 * listening side splits incoming bytes into lines, answers events at once and queues paths, which
 * go out later from the event loop in one signal per batch. A timer started after a successful
 * listen restores a server that has stopped.
 */
#include "platform/os/desktopdocuments.h"

#include "common/logcategories.h"
#include "platform/os/nativefilenames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <utility>

namespace {

constexpr int connectMilliseconds = 1000;
constexpr int keepListeningMilliseconds = 1000;

} // namespace

DesktopDocuments::DesktopDocuments(EventHandler events, QObject* parent) : QObject(parent), events_(std::move(events))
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
    // A connection that succeeds means another instance owns the socket, so it must be left alone;
    // the socket file is removed only after this probe fails.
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

namespace {

// QFileInfo makes a path absolute through the locale's encoding, which turns
// bytes that are not UTF-8 into U+FFFD: the path is joined as text instead.
QString absolutePath(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
}

} // namespace

QStringList DesktopDocuments::documentsOf(int argc, const char* const* argv)
{
    // Qt's own arguments likewise turn such bytes into U+FFFD.
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        documents << absolutePath(NativeFileNames::decode(QByteArray(argv[i])));
    return documents;
}

QByteArray DesktopDocuments::escapePath(const QString& path)
{
    QByteArray escaped = NativeFileNames::encode(path);
    // Backslashes are doubled first. Doubling them after the newline step would turn a newline
    // into \\n, which reads back as a backslash and the letter n.
    escaped.replace('\\', "\\\\");
    escaped.replace('\n', "\\n");
    return escaped;
}

QString DesktopDocuments::unescapePath(const QByteArray& escaped)
{
    QByteArray bytes;
    bytes.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        // The zero after the last byte keeps a trailing backslash as itself. Pairs are consumed
        // whole: in \\n the first two bytes give one backslash and the n stays a letter.
        const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
        if (escaped[i] == '\\' && (next == '\\' || next == 'n')) {
            bytes += next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            bytes += escaped[i];
        }
    }
    return NativeFileNames::decode(bytes);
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
        socket.write("open " + escapePath(absolutePath(document)) + '\n');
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
    // Taken before the new attempt, so the log names the reason for the stop. A failed attempt is
    // repeated at the next timeout.
    const QString failure = server_->errorString();
    if (server_->listen(path_))
        qCWarning(documentsLog).noquote()
            << QStringLiteral("The documents socket stopped (%1); it listens again").arg(failure);
}

void DesktopDocuments::accept()
{
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readFromClient(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        // Lines may have arrived before readyRead was connected, and no further signal need come
        // for them.
        readFromClient(client);
    }
}

// Opening a document may show a dialog, whose event loop may delete the
// socket once its sender hangs up: the documents wait for the next pass of
// the event loop, when this reader no longer holds the socket.
void DesktopDocuments::readFromClient(QLocalSocket* client)
{
    // One call is scheduled when the queue goes from empty to filled; paths added before it runs
    // join the same batch.
    const bool hadQueued = !queued_.isEmpty();
    if (!ReadLines(*client, *client))
        client->abort();
    if (!hadQueued && !queued_.isEmpty())
        QTimer::singleShot(0, this, &DesktopDocuments::OpenQueuedDocuments);
}

bool DesktopDocuments::ReadLines(QIODevice& in, QIODevice& replies)
{
    while (in.canReadLine()) {
        // The extra byte is for the newline: a line of 4096 bytes passes, and one of 4097 comes
        // back without its newline and is refused.
        QByteArray line = in.readLine(maxLineLength + 1);
        // Longer than any path: not one of ours.
        if (!line.endsWith('\n'))
            return false;
        line.chop(1);
        handleLine(replies, line);
    }
    // What remains is an unfinished line, left in the device for the next call; past 4096 bytes it
    // is already too long.
    return in.bytesAvailable() <= maxLineLength;
}

void DesktopDocuments::OpenQueuedDocuments()
{
    // The queue is emptied before the signal goes out, so paths arriving while a slot runs its own
    // event loop form a new batch.
    if (!queued_.isEmpty())
        emit documentsOpened(std::exchange(queued_, {}));
}

void DesktopDocuments::handleLine(QIODevice& replies, const QByteArray& line)
{
    if (line.startsWith("open ")) {
        const QString path = unescapePath(line.mid(5));
        // Only absolute paths: never a URL or a name relative to our folder.
        if (QDir::isAbsolutePath(path))
            queued_ << path;
        return;
    }
    const QList<QByteArray> words = line.split(' ');
    // Lines of another shape are dropped without a reply, while an unhandled event still gets a
    // bare newline.
    if (words.size() == 3 && words[0] == "event") {
        bool handled = false;
        const QString reply = events_(QString::fromUtf8(words[1]), QString::fromUtf8(words[2]), &handled);
        replies.write((handled ? reply.toUtf8() : QByteArray()) + '\n');
    }
}
