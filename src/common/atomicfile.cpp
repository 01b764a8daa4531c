#include "common/atomicfile.h"

#include "common/bigendianwriter.h"
#include "common/logcategories.h"
#include "platform/os/plainfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <utility>

namespace AtomicFile {

namespace {

// Where failed saves keep what they could not write; inactive when `stamp` is empty.
struct Aside {
    QStringList folders;
    QString stamp;
    QStringList kept; // every file kept aside so far
};

Aside& aside()
{
    static Aside places;
    return places;
}

// The system's reason for the file's last failure: the device's own text
// when it has one, else what errno says.
QString reasonOf(const QFileDevice& file)
{
    const int error = errno;
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
        && file.errorString() != QStringLiteral("Unknown error"))
        return file.errorString();
    return qt_error_string(error);
}

QString replace(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QString target;
    const QString refusal = PlainFiles::replaceableTarget(path, target);
    if (!refusal.isEmpty())
        return refusal;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return reasonOf(file);
    if (!write(file)) {
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return reason;
    }
    // A short write (a full disk) shows only here: committing after it would
    // replace the old file with a truncated one.
    if (!file.flush()) {
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return reasonOf(file);
    // The rename lives in the folder: until the folder is on the disk, a power
    // cut may bring back the old file or none.
    if (!PlainFiles::syncFolder(QFileInfo(target).absolutePath()))
        return qt_error_string(errno);
    return {};
}

// The path where the content was kept, else empty.
QString keepAside(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const QFileInfo info(path);
    QStringList folders = {info.absolutePath()};
    folders << aside().folders;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString kept = nameForKeptAside(folder, info.fileName());
        if (replace(kept, write).isEmpty()) {
            aside().kept << kept;
            return kept;
        }
    }
    return {};
}

QString replaceOrKeepAside(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const QString reason = replace(path, write);
    if (reason.isEmpty() || aside().stamp.isEmpty())
        return reason;
    const QString kept = keepAside(path, write);
    if (kept.isEmpty())
        return reason;
    return reason + QStringLiteral("; what was to be saved is kept as \"") + QDir::toNativeSeparators(kept)
           + QStringLiteral("\"");
}

} // namespace

QString save(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const QString reason = replaceOrKeepAside(path, write);
    if (!reason.isEmpty())
        qCWarning(filesLog).noquote() << QStringLiteral("Could not save \"%1\": %2").arg(path, reason);
    return reason;
}

void keepFailedSavesAside(const QStringList& folders, const QDateTime& when)
{
    aside().folders = folders;
    aside().stamp = when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString nameForKeptAside(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString base = name + QStringLiteral("-unsaved-") + aside().stamp;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(dir.filePath(candidate)) || QFileInfo(dir.filePath(candidate)).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return dir.filePath(candidate);
}

QStringList stopKeepingFailedSavesAside() { return std::exchange(aside(), {}).kept; }

QString saveBinary(const QString& path, const std::function<void(BigEndianWriter&)>& write)
{
    return save(path, [&write](QIODevice& device) {
        BigEndianWriter out(&device);
        write(out);
        return !out.failed();
    });
}

QString copy(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!PlainFiles::openForReading(in))
        return QStringLiteral("it is not a readable plain file");
    QString readFailure;
    const QString failure = replace(destination, [&in, &readFailure](QIODevice& out) {
        constexpr qint64 chunkBytes = 64 * 1024;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(chunkBytes);
            if (chunk.isEmpty()) {
                readFailure = in.errorString();
                return false;
            }
            if (out.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
    return readFailure.isEmpty() ? failure : readFailure;
}

QString keepUnreadable(const QString& path, const QString& folder, const QDateTime& when, QString& failure)
{
    const QString name = QFileInfo(path).fileName() + QStringLiteral("-unreadable-")
                         + when.toString(QStringLiteral("yyyyMMddHHmmss"));
    // A quit that cannot ask anyone tries the folders failed saves go to as well.
    QStringList folders = {folder};
    if (!aside().stamp.isEmpty())
        folders << aside().folders;
    for (const QString& place : folders) {
        if (place.isEmpty())
            continue;
        const QString kept = QDir(place).filePath(name);
        const QString reason = PlainFiles::isRegular(path) ? copy(path, kept)
                               : QDir().rename(path, kept) ? QString()
                                                           : QStringLiteral("it could not be moved");
        if (reason.isEmpty()) {
            if (place != folder)
                aside().kept << kept;
            failure.clear();
            return kept;
        }
        if (failure.isEmpty())
            failure = reason;
    }
    return {};
}

int removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& ownName,
                    const std::function<bool(const QString&, const QString&)>& leftoverOfOurs)
{
    // The temporary name is the file's own name, a dot and six letters or digits.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        const QString path = dir.filePath(name);
        if (match.hasMatch() && ownName(match.captured(1)) && PlainFiles::isRegular(path)
            && !QFileInfo(path).isSymLink() && (!leftoverOfOurs || leftoverOfOurs(match.captured(1), path)) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace AtomicFile
