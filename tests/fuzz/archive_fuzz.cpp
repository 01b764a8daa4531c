// Feeds arbitrary bytes to the archive record reader as the records of an
// archive: every record it accepts must give back its content within its
// stated length, and write out and read back as the same record.
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "fuzzcheck.h"
#include "rackfile/archiverecord.h"

#include <QBuffer>
#include <QIODevice>
#include <cstdint>

namespace {

// Counts what it is given and keeps nothing, so a record that claims a huge
// file costs no memory here.
class CountingSink : public QIODevice {
public:
    CountingSink() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        written += length;
        return length;
    }
};

void roundTrip(const ArchiveRecord& record)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    BigEndianWriter writer(&buffer);
    record.Write(writer);
    check(!writer.failed());
    buffer.seek(0);
    BigEndianReader reader(&buffer);
    ArchiveRecord again;
    check(again.Read(reader) && reader.atEnd());
    check(again.cartIndex == record.cartIndex && again.name == record.name && again.creator == record.creator
          && again.type == record.type && again.fileLength == record.fileLength && again.data == record.data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    while (!reader.atEnd() && !reader.failed()) {
        if (reader.readBytes(ArchiveRecord::tagSize) != QByteArray(ArchiveRecord::tag, ArchiveRecord::tagSize))
            continue;
        ArchiveRecord record;
        if (!record.Read(reader))
            break;
        check(record.data.size() <= record.fileLength);
        CountingSink sink;
        if (record.WriteContent(sink))
            check(sink.written == record.fileLength);
        else
            check(sink.written <= record.fileLength);
        roundTrip(record);
    }
    return 0;
}
