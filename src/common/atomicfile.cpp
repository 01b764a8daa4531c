#include "common/atomicfile.h"

#include "common/bigendianwriter.h"

#include <QFile>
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
    return file.commit() ? QString() : file.errorString();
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
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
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

} // namespace AtomicFile
