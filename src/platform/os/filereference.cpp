/*
 * Stores file references as length-prefixed binary records and turns them back into paths. Writing
 * records the cleaned path with the file's device, inode, size and modification time, or reuses an
 * earlier record that still fits. Reading takes the bytes off the stream and then resolves them: a
 * file present at the recorded path wins, and otherwise nearby folders are searched for the same
 * identity. The read variants differ in what they return when neither step finds a file. Record
 * building, parsing and the in-place check share one byte layout and must change together.
 */
#include "platform/os/filereference.h"

#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/nativefilenames.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace {

const QByteArray magic = QByteArrayLiteral("VLNK");
constexpr quint8 version = 1;
// The file did not exist when the record was made: only its path is known.
constexpr quint8 identityUnknown = 0x01;
constexpr int maxPathBytes = 0xFFFF;
// Entries looked at per search, so a moved file in a crowded home folder
// can't stall the reader.
constexpr int searchBudget = 10'000;

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns since the epoch
};

std::optional<struct stat> fileStatus(const QString& path, bool followLinks)
{
    struct stat status {};
    const QByteArray native = NativeFileNames::encode(path);
    const int result = followLinks ? ::stat(native.constData(), &status) : ::lstat(native.constData(), &status);
    if (result != 0)
        return std::nullopt;
    return status;
}

qint64 modifiedNs(const struct stat& status)
{
    return static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::optional<Identity> identityOf(const QString& path)
{
    // Follows links, so the record of a link holds its target's identity, while the search looks
    // at entries with lstat and neither matches nor enters a link.
    const auto status = fileStatus(path, true);
    if (!status)
        return std::nullopt;
    return Identity{static_cast<quint64>(status->st_dev), static_cast<quint64>(status->st_ino),
                    static_cast<qint64>(status->st_size), modifiedNs(*status)};
}

// The size and the modification time are compared too: the system hands an
// inode freed by a deletion to the next new file at once, and playing that
// unrelated file would be worse than none. A rename or a move keeps both.
bool matches(const struct stat& status, const Identity& wanted)
{
    return S_ISREG(status.st_mode) && static_cast<quint64>(status.st_dev) == wanted.device
           && static_cast<quint64>(status.st_ino) == wanted.inode && static_cast<qint64>(status.st_size) == wanted.size
           && modifiedNs(status) == wanted.modified;
}

// Depth 1 looks at the folder's own entries, and depth 2 also at those of its subfolders. The
// budget is taken by reference, so nested calls draw on the same count, and an entry costs one
// even when its status can't be read.
std::optional<QString> findByIdentity(const QString& folder, const Identity& wanted, int depth, int& budget)
{
    std::optional<QString> found;
    NativeFileNames::forEachEntry(folder, [&](const QString& entry) {
        if (budget <= 0)
            return false;
        --budget;
        const auto status = fileStatus(entry, false);
        if (!status)
            return true;
        if (matches(*status, wanted))
            found = entry;
        else if (depth > 1 && S_ISDIR(status->st_mode))
            found = findByIdentity(entry, wanted, depth - 1, budget);
        return !found;
    });
    return found;
}

std::optional<QString> searchMoved(const QString& recordedPath, const Identity& wanted, const QString& sandboxFolder)
{
    const QString folder = QFileInfo(recordedPath).path();
    const QString parent = QFileInfo(folder).path();
    // The searches share this budget, nearest folder first. For /a/b/c.wav they cover /a/b, then
    // /a with its subfolders, then the sandbox folder if one is given.
    int budget = searchBudget;
    if (auto found = findByIdentity(folder, wanted, 1, budget))
        return found;
    if (auto found = findByIdentity(parent, wanted, 2, budget))
        return found;
    if (!sandboxFolder.isEmpty())
        return findByIdentity(sandboxFolder, wanted, 1, budget);
    return std::nullopt;
}

struct ParsedRecord {
    QString path;
    quint8 flags = 0;
    Identity identity;
};

std::optional<ParsedRecord> parse(QByteArray record)
{
    QBuffer buffer(&record);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    if (reader.readBytes(magic.size()) != magic || reader.readUInt8() != version)
        return std::nullopt;
    ParsedRecord parsed;
    parsed.flags = reader.readUInt8();
    const QByteArray pathBytes = reader.readBytes(reader.readUInt16());
    parsed.identity.device = reader.readUInt64();
    parsed.identity.inode = reader.readUInt64();
    parsed.identity.size = reader.readInt64();
    parsed.identity.modified = reader.readInt64();
    parsed.path = NativeFileNames::decode(pathBytes);
    // Read failures are checked once here, before the parsed fields are used. A NUL byte would cut
    // the path short in system calls, which take it as a C string.
    if (reader.failed() || pathBytes.contains('\0') || !QDir::isAbsolutePath(parsed.path))
        return std::nullopt;
    return parsed;
}

// The record names `path` and the identity its file had: it can be stored
// again as it stands. Looked at in place, for a long list's save checks
// every entry's.
bool isWholeRecordOf(const QByteArray& record, const QString& path)
{
    constexpr qsizetype head = 4 + 1 + 1 + 2;
    constexpr qsizetype identityBytes = 4 * 8;
    // The size test comes first because the bytes are then indexed directly. A record without
    // identity is not reused, so that createRecord() can fill it in once the file exists.
    if (record.size() < head + identityBytes || !record.startsWith(magic) || quint8(record[4]) != version
        || (quint8(record[5]) & identityUnknown))
        return false;
    // Bytes 0x01 and 0x2C give 300, so with 8 bytes of head and 32 of identity the record must be
    // exactly 340 bytes long.
    const qsizetype pathLength = (qsizetype(quint8(record[6])) << 8) | quint8(record[7]);
    return record.size() == head + pathLength + identityBytes
           && QByteArrayView(record).sliced(head, pathLength) == NativeFileNames::encode(QDir::cleanPath(path));
}

} // namespace

QByteArray FileReference::createRecord(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    const QString absolute = QDir::cleanPath(path);
    const QByteArray pathBytes = NativeFileNames::encode(absolute);
    // The length field has 16 bits; a longer path would not fit the cast below, and readers would
    // misplace the fields after it.
    if (pathBytes.size() > maxPathBytes)
        return {};
    // A file that is missing now (an unplugged drive) still keeps its path,
    // so saving a rack does not lose the reference.
    const auto identity = identityOf(absolute);
    QByteArray record;
    QBuffer buffer(&record);
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    writer.writeBytes(magic);
    writer.writeUInt8(version);
    writer.writeUInt8(identity ? 0 : identityUnknown);
    writer.writeUInt16(static_cast<quint16>(pathBytes.size()));
    writer.writeBytes(pathBytes);
    // Without an identity the four fields are written as zeros, which keeps the layout fixed; the
    // flag stops resolveRecord() from searching by them.
    const Identity stored = identity.value_or(Identity{});
    writer.writeUInt64(stored.device);
    writer.writeUInt64(stored.inode);
    writer.writeInt64(stored.size);
    writer.writeInt64(stored.modified);
    return record;
}

FileReference::Resolution FileReference::resolveRecord(const QByteArray& record, const QString& sandboxFolder)
{
    const auto parsed = parse(record);
    if (!parsed)
        return {};
    Resolution resolution;
    resolution.recordedPath = parsed->path;
    resolution.recordedBeforeMade = (parsed->flags & identityUnknown) != 0;
    // The recorded path is accepted on existence alone, without comparing the identity, so a file
    // edited or replaced in place still resolves.
    if (NativeFileNames::exists(parsed->path)) {
        resolution.path = parsed->path;
        return resolution;
    }
    if (parsed->flags & identityUnknown)
        return resolution;
    if (const auto found = searchMoved(parsed->path, parsed->identity, sandboxFolder)) {
        resolution.path = *found;
        resolution.needsUpdate = true;
    }
    return resolution;
}

void FileReference::write(const QString& path, BigEndianWriter& stream)
{
    writeReusing(path, QByteArray(), stream);
}

void FileReference::writeReusing(const QString& path, const QByteArray& record, BigEndianWriter& stream)
{
    QByteArray stored;
    if (!path.isEmpty())
        stored = isWholeRecordOf(record, path) ? record : createRecord(path);
    // Without a path or a possible record, stored is empty and the reference is just the length 0,
    // which readRecord() takes as no file.
    stream.writeInt32(static_cast<qint32>(stored.size()));
    stream.writeBytes(stored);
}

QByteArray FileReference::readRecord(BigEndianReader& stream)
{
    const qint32 length = stream.readInt32();
    if (length == 0)
        return {};
    // A damaged length must neither allocate nor leave the enclosing reader
    // in the middle of foreign bytes: it ends the read.
    if (length < 0 || length > stream.bytesLeft()) {
        stream.fail();
        return {};
    }
    return stream.readBytes(length);
}

QString FileReference::read(BigEndianReader& stream, const QString& sandboxFolder)
{
    return resolveRecord(readRecord(stream), sandboxFolder).path;
}

FileReference::Read FileReference::readKeepingRecord(BigEndianReader& stream, const QString& sandboxFolder)
{
    Read read;
    read.record = readRecord(stream);
    read.path = resolveRecord(read.record, sandboxFolder).path;
    return read;
}

QString FileReference::readAwaitingFile(BigEndianReader& stream, const QString& sandboxFolder)
{
    const Resolution resolution = resolveRecord(readRecord(stream), sandboxFolder);
    if (!resolution.path.isEmpty())
        return resolution.path;
    // A record that can't be parsed leaves the flag unset, so it reads as no file.
    return resolution.recordedBeforeMade ? resolution.recordedPath : QString();
}

QString FileReference::readCartReference(BigEndianReader& stream, const QString& sandboxFolder)
{
    const Resolution resolution = resolveRecord(readRecord(stream), sandboxFolder);
    // A moved file's new path comes before the recorded one; a record that can't be parsed gives
    // an empty path.
    return resolution.path.isEmpty() ? resolution.recordedPath : resolution.path;
}

void FileReference::skip(BigEndianReader& stream)
{
    // The bytes must still be taken off the stream, so that the next field is read from its right
    // place.
    readRecord(stream);
}
