#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>

// Moves the managed copies that nothing names any more to the desktop's
// trash. The open documents answer at once; the saved documents that are not
// open are read on a worker thread. A copy goes only when none of those names
// it and, back on this object's thread, no open document has taken it up in
// the meantime.
class ManagedCopyDeletions : public QObject {
    Q_OBJECT
public:
    // How many references the open documents hold to a canonical path.
    using OpenReferences = std::function<int(const QString& canonicalPath)>;

    explicit ManagedCopyDeletions(OpenReferences openReferences, QObject* parent = nullptr);
    // Waits for the readers; what they found is then no longer acted on.
    ~ManagedCopyDeletions() override;

    // Trashes the managed copy at `canonicalPath` unless a saved document in
    // `folders` or below them, other than `openFiles`, names it.
    void request(const QString& canonicalPath, const QStringList& folders, const QStringList& openFiles);
    // Waits for every reading under way and carries out what it found.
    void finish();

    // Whether a regular file in one of `folders` or below it, other than
    // `openFiles`, holds `name` among its bytes. Every file reference records
    // the whole path, and a managed copy's name is a fresh UUID, so a match
    // is never by chance; a document that cannot be read counts as naming it.
    static bool savedDocumentsName(const QStringList& folders, const QStringList& openFiles, const QByteArray& name);

private:
    void conclude(const QString& canonicalPath, bool named);

    OpenReferences openReferences_;
    QThreadPool readers_;
};
