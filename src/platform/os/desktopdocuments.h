#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QIODevice;
class QLocalServer;
class QLocalSocket;

// The program's per-user local socket in $XDG_RUNTIME_DIR, reachable by the
// same user only. A second start of the program hands its documents to the
// running one over it instead of running beside it; the socket also answers
// the get-data request with the program's version.
//
// Protocol: lines ending in "\n".
//   "open <absolute path>"      a document to open; no reply. The path is the
//                               system's bytes, not always UTF-8, with "\\"
//                               for a backslash and "\n" for a newline in it
//                               (any other backslash stands for itself)
//   "event <class> <id>"        an application event; the reply is one line,
//                               the answer text, or empty when not handled
class DesktopDocuments : public QObject {
    Q_OBJECT

public:
    // Answers an application event; sets handled when it did.
    using EventHandler = std::function<QString(const QString& eventClass, const QString& eventID, bool* handled)>;

    static constexpr int maxLineLength = 4096;

    explicit DesktopDocuments(EventHandler events, QObject* parent = nullptr);
    ~DesktopDocuments() override;

    // "$XDG_RUNTIME_DIR/velmora-documents"; empty when that folder is unset.
    static QString socketPath();

    // Starts listening; a leftover socket of a run that crashed is replaced.
    // False when another instance is listening or the socket can't be made.
    bool listen(const QString& path);

    // The documents named by the program's arguments (after the program's
    // own name), as absolute paths that keep every byte of their names.
    static QStringList documentsOf(int argc, const char* const* argv);

    // One path as an "open" line carries it, and back.
    static QByteArray escapePath(const QString& path);
    static QString unescapePath(const QByteArray& escaped);

    // Client side: sends the documents to the instance listening at path.
    // False when none answers.
    static bool forward(const QString& path, const QStringList& documents);

    // The action of the 1 s timer that follows listening. The socket layer
    // stops listening for good, and removes the socket, when it fails to
    // accept (no open file left, say); a second start would then run beside
    // this one. So the socket is made again, with a line in the log.
    void KeepListening();

    // Takes every whole line waiting in `in`, answering events into
    // `replies`; the documents named are queued, never opened from here.
    // False when `in` holds what is not one of ours (an overlong line).
    bool ReadLines(QIODevice& in, QIODevice& replies);
    // Hands the queued documents over, all in one documentsOpened.
    void OpenQueuedDocuments();

signals:
    // Absolute paths, in the order they came; not all may exist.
    void documentsOpened(const QStringList& paths);

private:
    void accept();
    void readFromClient(QLocalSocket* client);
    void handleLine(QIODevice& replies, const QByteArray& line);

    EventHandler events_;
    QStringList queued_;
    QLocalServer* server_ = nullptr;
    QString path_;
    QTimer keepListening_;
};
