#include "rackfile/archivecheck.h"

#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/pstring.h"
#include "rack/rackwindow.h"
#include "rackfile/archiverecord.h"

#include <QIODevice>

namespace {

// Counts what it is given and keeps nothing, so checking a record costs no
// memory beyond the record itself.
class DiscardingDevice : public QIODevice {
public:
    DiscardingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override { return length; }
};

QString bodyProblem(BigEndianReader& stream)
{
    stream.readInt16(); // format
    const qint64 count = stream.readInt16();
    stream.readPString(); // name
    stream.readInt16(); // cart mode
    stream.readInt16(); // cart size
    if (stream.failed())
        return QStringLiteral("it ends inside the head of its rack");
    if (count < 0 || count > RackWindow::gridCarts)
        return QStringLiteral("its rack claims %1 carts, not 0 to 75").arg(count);
    CartClass scratch;
    for (qint64 i = 0; i < count; ++i) {
        scratch.ReadCartDataFromFile(stream);
        if (stream.failed())
            return QStringLiteral("it ends inside cart record %1 of %2").arg(i + 1).arg(count);
    }
    for (int field = 0; field < 5; ++field) // width, height, left, top, talk volume
        stream.readInt32();
    if (stream.failed())
        return QStringLiteral("it ends inside the window settings of its rack");
    return {};
}

QString recordsProblem(BigEndianReader& stream)
{
    const QByteArray tag(ArchiveRecord::tag, ArchiveRecord::tagSize);
    int records = 0;
    // Bytes that are no tag are passed over four at a time, as extraction does;
    // fewer than four left over end the records.
    while (!stream.atEnd() && !stream.failed()) {
        if (stream.readBytes(ArchiveRecord::tagSize) != tag)
            continue;
        ++records;
        ArchiveRecord record;
        if (!record.Read(stream))
            return QStringLiteral("sound file record %1 is cut short or damaged").arg(records);
        DiscardingDevice sink;
        if (!record.WriteContent(sink))
            return QStringLiteral("the sound file \"%1\" (record %2) is damaged").arg(PString::decode(record.name)).arg(records);
    }
    return {};
}

} // namespace

QString ArchiveCheck::Problem(QIODevice& archive)
{
    BigEndianReader stream(&archive);
    const QString body = bodyProblem(stream);
    if (!body.isEmpty())
        return body;
    stream.skip(zeroBlockSize);
    if (stream.failed())
        return QStringLiteral("it ends before its sound files");
    return recordsProblem(stream);
}
