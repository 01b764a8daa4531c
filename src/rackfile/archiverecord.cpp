/*
 * Packs a sound file into one record and gives its bytes back. Write and Read pass the same fields
 * in the same order, each text behind its 32-bit length. No field says whether the data is
 * compressed: WriteContent tells it from the sizes alone.
 */
#include "rackfile/archiverecord.h"

#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/zlib/zlibstream.h"

#include <QIODevice>

namespace {

void writeText(BigEndianWriter& stream, const QByteArray& text)
{
    stream.writeInt32(qint32(text.size()));
    stream.writeBytes(text);
}

QByteArray readText(BigEndianReader& stream)
{
    const qint32 length = stream.readInt32();
    // Checked before the read, so a damaged length never asks for bytes that are not there.
    if (length < 0 || length > ArchiveRecord::maxTextLength || length > stream.bytesLeft()) {
        stream.fail();
        return {};
    }
    return stream.readBytes(length);
}

} // namespace

ArchiveRecord ArchiveRecord::Of(qint32 cartIndex, const QByteArray& name, const QByteArray& content)
{
    ArchiveRecord record;
    record.cartIndex = cartIndex;
    record.name = name;
    record.fileLength = qint32(content.size());
    const QByteArray packed = content.isEmpty() ? QByteArray() : ZlibStream::compressed(content);
    // A 1000-byte file that packs into 1000 bytes stays raw, since equal sizes mean raw data to
    // WriteContent.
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
    // As stored is not negative by then, the comparison with fileLength also turns away a negative
    // file length.
    if (stream.failed() || stored < 0 || stored > fileLength || stored > stream.bytesLeft()) {
        stream.fail();
        return false;
    }
    data = stream.readBytes(stored);
    return !stream.failed();
}

bool ArchiveRecord::WriteContent(QIODevice& out) const
{
    // An empty file has 0 on both sides and ends here; a short write counts as a failure.
    if (data.size() == fileLength)
        return out.write(data) == data.size();
    return ZlibStream::inflateInto(data, fileLength, out);
}
