/*
 * Names and makes a temporary copy of a sound file. Make opens the source before it creates the
 * target, so a source that cannot be read leaves no file behind. The contents then go over block
 * by block, and a failure at any step gives an empty path.
 */
#include "player/reloadcopy.h"

#include "platform/os/privatetempfolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString extensionOf(const QString& file)
{
    // Only the last path part is searched, so a dot in a folder name does not count. "a.b.wav"
    // gives "wav"; without a dot the result is empty and Name ends in a bare dot.
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool copyContents(QFile& from, QFile& to)
{
    constexpr qint64 blockSize = 1 << 20;
    while (!from.atEnd()) {
        // One MiB at a time bounds the memory used for a long file. An empty block before the end
        // means that reading failed.
        const QByteArray block = from.read(blockSize);
        if (block.isEmpty() || to.write(block) != block.size())
            return false;
    }
    // Buffered bytes may fail to be written only at the flush, so it must succeed before the sizes
    // are compared.
    return to.flush() && to.size() == from.size();
}

} // namespace

QString ReloadCopy::Name(const QDateTime& moment, qint64 microsecondCounter, const QString& file)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Only the counter is padded: 1234567 becomes 0000000001234567, while a time of 09:07:03 gives
    // 9-7-3.
    const QStringList fields{QString::number(date.year()),
                             QString::number(date.month()),
                             QString::number(date.day()),
                             QString::number(time.hour()),
                             QString::number(time.minute()),
                             QString::number(time.second()),
                             QStringLiteral("%1").arg(microsecondCounter, 16, 10, QLatin1Char('0'))};
    return fields.join(QLatin1Char('-')) + QLatin1Char('.') + extensionOf(file);
}

QString ReloadCopy::Make(const QString& source, const QString& name)
{
    // Reading a FIFO or a device would block the event loop or never end.
    if (!QFileInfo(source).isFile())
        return {};
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return {};
    QFile to;
    const QString copy = PrivateTempFolder::createFile(name, to);
    if (copy.isEmpty())
        return {};
    if (copyContents(from, to))
        return copy;
    to.close();
    to.remove();
    return {};
}
