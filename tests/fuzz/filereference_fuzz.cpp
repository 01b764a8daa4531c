// Feeds arbitrary bytes to the file reference readers, as a record inside an
// enclosing file and as the opaque record alone.
#include "common/bigendianreader.h"
#include "fuzzcheck.h"
#include "platform/os/filereference.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <cstdint>

namespace {

// Every reader either consumes exactly 4 + n bytes or ends the read.
void readInsideAFile(const QByteArray& bytes, bool cart)
{
    // QBuffer keeps a pointer to the array it is given, so it gets a copy that can be changed and
    // that outlives it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    const QString sandbox = QDir::tempPath();
    const QString path = cart ? FileReference::readCartReference(reader, sandbox) : FileReference::read(reader, sandbox);
    // A failed read promises nothing about position or path.
    if (reader.failed())
        return;
    check(bytes.size() >= 4);
    // The first byte is widened to unsigned before the shift, as a value of 128 or more moved up
    // 24 bits would not fit an int. The signed cast turns FF FF FF FF into -1, a length the reader
    // must have refused.
    const qint64 length = static_cast<qint32>(static_cast<quint32>(static_cast<quint8>(bytes[0])) << 24
                                              | static_cast<quint8>(bytes[1]) << 16 | static_cast<quint8>(bytes[2]) << 8
                                              | static_cast<quint8>(bytes[3]));
    // A length of 5 must leave the buffer at 9.
    check(length >= 0 && buffer.pos() == 4 + length);
    check(path.isEmpty() || QDir::isAbsolutePath(path));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readInsideAFile(bytes, false);
    readInsideAFile(bytes, true);

    const FileReference::Resolution found = FileReference::resolveRecord(bytes, QDir::tempPath());
    check(found.recordedPath.isEmpty() ? found.path.isEmpty() : QDir::isAbsolutePath(found.recordedPath));
    if (!found.recordedPath.isEmpty()) {
        const QByteArray again = FileReference::createRecord(found.recordedPath);
        // No record may come back for a path; if one does, it must resolve to the cleaned path, so
        // /a/../b returns as /b.
        check(again.isEmpty()
              || FileReference::resolveRecord(again, QDir::tempPath()).recordedPath == QDir::cleanPath(found.recordedPath));
    }
    return 0;
}
