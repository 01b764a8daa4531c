#include "common/atomicfile.h"

#include "common/bigendianwriter.h"
#include "platform/os/plainfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>

namespace AtomicFile {

QString save(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!write(file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // A short write (a full disk) shows only here: committing after it would
    // replace the old file with a truncated one.
    if (!file.flush()) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    // The rename lives in the folder: until the folder is on the disk, a power
    // cut may bring back the old file or none.
    if (!PlainFiles::syncFolder(QFileInfo(path).absolutePath()))
        return qt_error_string(errno);
    return {};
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
    const QString failure = save(destination, [&in, &readFailure](QIODevice& out) {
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
    const QString kept = QDir(folder).filePath(QFileInfo(path).fileName() + QStringLiteral("-unreadable-")
                                               + when.toString(QStringLiteral("yyyyMMddHHmmss")));
    if (PlainFiles::isRegular(path))
        failure = copy(path, kept);
    else
        failure = QDir().rename(path, kept) ? QString() : QStringLiteral("it could not be moved");
    return failure.isEmpty() ? kept : QString();
}

int removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& ownName)
{
    // The temporary name is the file's own name, a dot and six letters or digits.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        const QString path = dir.filePath(name);
        if (match.hasMatch() && ownName(match.captured(1)) && PlainFiles::isRegular(path)
            && !QFileInfo(path).isSymLink() && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace AtomicFile
