#include "common/atomicfile.h"

#include "common/bigendianwriter.h"
#include "common/logcategories.h"
#include "platform/os/plainfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// What marks the program's own temporary files, and nothing a user names: a
// start removes only these, since a list may carry any name its user types.
const QString temporaryMark = QStringLiteral(".velmora-save-");
constexpr int temporaryRandomLength = 6;

QString temporaryNameIn(const QDir& folder)
{
    static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = temporaryMark;
    for (int i = 0; i < temporaryRandomLength; ++i)
        name += QLatin1Char(characters[QRandomGenerator::global()->bounded(int(sizeof characters - 1))]);
    return folder.filePath(name);
}

// A new temporary file beside `target`, open for writing, with the old
// file's permissions. Its path, else empty with the reason in `failure`.
QString openTemporaryBeside(const QString& target, QFile& file, QString& failure)
{
    const QDir folder = QFileInfo(target).absoluteDir();
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        const QString temporary = temporaryNameIn(folder);
        if (PlainFiles::createNew(file, temporary, target))
            return temporary;
        if (errno != EEXIST)
            break;
    }
    failure = qt_error_string(errno);
    return {};
}

// `reason`, once the temporary file is gone.
QString discard(QFile& file, const QString& temporary, const QString& reason)
{
    file.close();
    PlainFiles::remove(temporary);
    return reason;
}

QString replace(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QString target;
    const QString refusal = PlainFiles::replaceableTarget(path, target);
    if (!refusal.isEmpty())
        return refusal;
    QFile file;
    QString failure;
    const QString temporary = openTemporaryBeside(target, file, failure);
    if (temporary.isEmpty())
        return failure;
    // A short write (a full disk) shows only at the flush: putting the file
    // in place after it would replace the old file with a truncated one.
    if (!write(file) || !file.flush())
        return discard(file, temporary, reasonOf(file));
    if (!PlainFiles::replaceWith(file, temporary, target))
        return discard(file, temporary, qt_error_string(errno));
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

QStringList stopKeepingFailedSavesAside()
{
    return std::exchange(aside(), {}).kept;
}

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

int removeLeftovers(const QString& folder)
{
    static const QRegularExpression temporary(
        QStringLiteral("^%1[A-Za-z0-9]{%2}$").arg(QRegularExpression::escape(temporaryMark)).arg(temporaryRandomLength));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (temporary.match(name).hasMatch() && PlainFiles::isRegular(path) && !QFileInfo(path).isSymLink()
            && PlainFiles::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace AtomicFile
