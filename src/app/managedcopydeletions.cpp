#include "app/managedcopydeletions.h"

#include "common/logcategories.h"
#include "platform/os/plainfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr qint64 readBlockSize = 64 * 1024;

// Read block by block, keeping the end of the last block, so that a name
// spanning two blocks is still found.
bool fileHolds(const QString& path, const QByteArray& name)
{
    QFile file(path);
    if (!PlainFiles::openForReading(file))
        return QFileInfo(path).isFile();
    QByteArray carried;
    for (;;) {
        const QByteArray block = file.read(readBlockSize);
        if (file.error() != QFileDevice::NoError)
            return true;
        if (block.isEmpty())
            return false;
        carried += block;
        if (carried.contains(name))
            return true;
        carried = carried.right(name.size() - 1);
    }
}

QSet<QString> canonicalPaths(const QStringList& files)
{
    QSet<QString> paths;
    for (const QString& file : files)
        if (const QString canonical = QFileInfo(file).canonicalFilePath(); !canonical.isEmpty())
            paths.insert(canonical);
    return paths;
}

// The trash lies in the user's data folder, which a fresh account may not
// have yet.
bool moveToTrash(const QString& path)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(path);
}

} // namespace

ManagedCopyDeletions::ManagedCopyDeletions(OpenReferences openReferences, QObject* parent)
    : QObject(parent), openReferences_(std::move(openReferences))
{
    readers_.setMaxThreadCount(1);
}

ManagedCopyDeletions::~ManagedCopyDeletions()
{
    readers_.waitForDone();
}

void ManagedCopyDeletions::request(const QString& canonicalPath, const QStringList& folders, const QStringList& openFiles)
{
    const QByteArray name = QFile::encodeName(QLatin1Char('/') + QFileInfo(canonicalPath).fileName());
    readers_.start([this, canonicalPath, folders, openFiles, name] {
        const bool named = savedDocumentsName(folders, openFiles, name);
        QMetaObject::invokeMethod(
            this, [this, canonicalPath, named] { conclude(canonicalPath, named); }, Qt::QueuedConnection);
    });
}

void ManagedCopyDeletions::finish()
{
    readers_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool ManagedCopyDeletions::savedDocumentsName(const QStringList& folders, const QStringList& openFiles, const QByteArray& name)
{
    const QSet<QString> open = canonicalPaths(openFiles);
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        // Users keep lists in folders of their own and racks keep backups
        // below: every level counts. Links to folders are not followed, so
        // that a loop cannot hold the reader.
        QDirIterator documents(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (documents.hasNext()) {
            const QFileInfo document(documents.next());
            if (!open.contains(document.canonicalFilePath()) && fileHolds(document.filePath(), name))
                return true;
        }
    }
    return false;
}

void ManagedCopyDeletions::conclude(const QString& canonicalPath, bool named)
{
    // By now the document that asked has let go of the file: any reference
    // left is another's.
    // A list may lie anywhere, beyond what was read: the copy goes to the
    // desktop's trash, from where it can be brought back, never to nothing.
    if (!named && openReferences_(canonicalPath) == 0 && !moveToTrash(canonicalPath))
        qCWarning(filesLog).noquote()
            << QStringLiteral("The managed copy \"%1\", which nothing names any more, is kept: the trash refused it.")
                   .arg(QDir::toNativeSeparators(canonicalPath));
}
