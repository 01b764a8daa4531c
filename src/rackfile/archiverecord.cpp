#include "rackfile/archiverecord.h"

#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"

#include <QIODevice>

#include <zlib.h>

namespace {

constexpr qsizetype inflateBlock = 64 * 1024;

QByteArray compressed(const QByteArray& content)
{
    uLongf size = compressBound(uLong(content.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.constData()),
            uLong(content.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

void writeText(BigEndianWriter& stream, const QByteArray& text)
{
    stream.writeInt32(qint32(text.size()));
    stream.writeBytes(text);
}

QByteArray readText(BigEndianReader& stream)
{
    const qint32 length = stream.readInt32();
    if (length < 0 || length > ArchiveRecord::maxTextLength || length > stream.bytesLeft()) {
        stream.fail();
        return {};
    }
    return stream.readBytes(length);
}

// Inflates `data` into `out`, never producing more than `expected` bytes, so a
// tiny stream that claims a huge file cannot fill memory or disk.
bool inflateInto(const QByteArray& data, qint64 expected, QIODevice& out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    QByteArray block(inflateBlock, Qt::Uninitialized);
    qint64 written = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(block.data());
        z.avail_out = uInt(block.size());
        status = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = block.size() - qint64(z.avail_out);
        written += produced;
        if ((status != Z_OK && status != Z_STREAM_END) || written > expected
            || out.write(block.constData(), produced) != produced)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && written == expected;
}

} // namespace

ArchiveRecord ArchiveRecord::Of(qint32 cartIndex, const QByteArray& name, const QByteArray& content)
{
    ArchiveRecord record;
    record.cartIndex = cartIndex;
    record.name = name;
    record.fileLength = qint32(content.size());
    const QByteArray packed = content.isEmpty() ? QByteArray() : compressed(content);
    record.data = !packed.isEmpty() && packed.size() < content.size() ? packed : content;
    return record;
}

void ArchiveRecord::Write(BigEndianWriter& stream) const
{
    stream.writeInt32(cartIndex);
    writeText(stream, name);
    writeText(stream, creator);
    writeText(stream, type);
    stream.writeInt32(fileLength);
    stream.writeInt32(qint32(data.size()));
    stream.writeBytes(data);
}

bool ArchiveRecord::Read(BigEndianReader& stream)
{
    cartIndex = stream.readInt32();
    name = readText(stream);
    creator = readText(stream);
    type = readText(stream);
    fileLength = stream.readInt32();
    const qint32 stored = stream.readInt32();
    if (stream.failed() || stored < 0 || stored > fileLength || stored > stream.bytesLeft()) {
        stream.fail();
        return false;
    }
    data = stream.readBytes(stored);
    return !stream.failed();
}

bool ArchiveRecord::WriteContent(QIODevice& out) const
{
    if (data.size() == fileLength)
        return out.write(data) == data.size();
    return inflateInto(data, fileLength, out);
}
