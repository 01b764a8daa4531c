#include "platform/zlib/zlibstream.h"

#include <QIODevice>

#include <zlib.h>

namespace {

constexpr qsizetype inflateBlock = 64 * 1024;

} // namespace

QByteArray ZlibStream::compressed(const QByteArray& content)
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

bool ZlibStream::inflateInto(const QByteArray& data, qint64 expected, QIODevice& out)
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
