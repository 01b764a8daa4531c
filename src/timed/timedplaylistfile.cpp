#include "timed/timedplaylistfile.h"

#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "platform/os/nativefilenames.h"
#include "platform/os/plainfiles.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace TimedPlaylistFile {

namespace {

// An edited start is a whole number of seconds that fits an Int64; a stored
// value beyond that, or no number at all, is damage, not a time of day.
bool isStartTime(double seconds)
{
    constexpr double int64Bound = 9223372036854775808.0; // 2^63
    return std::isfinite(seconds) && seconds >= -int64Bound && seconds < int64Bound;
}

std::optional<Entry> readEntry(BigEndianReader& stream, const ReadReference& readReference)
{
    stream.readInt16();
    Entry entry;
    entry.title = stream.readPString();
    entry.startTime = stream.readDouble();
    if (!isStartTime(entry.startTime)) {
        stream.fail();
        return std::nullopt;
    }
    entry.file = readReference(stream);
    if (stream.failed())
        return std::nullopt;
    return entry;
}

std::optional<Trailer> readTrailer(BigEndianReader& stream)
{
    Trailer trailer;
    trailer.top = stream.readInt32();
    trailer.left = stream.readInt32();
    trailer.width = stream.readInt32();
    trailer.height = stream.readInt32();
    trailer.soundOutputDevice = stream.readPString();
    trailer.leftCh = stream.readInt16();
    trailer.rightCh = stream.readInt16();
    if (stream.failed())
        return std::nullopt;
    return trailer;
}

} // namespace

Contents read(BigEndianReader& stream, const ReadReference& readReference)
{
    Contents contents;
    contents.format = stream.readInt16();
    const qint16 count = stream.readInt16();
    // A negative count is no number of entries, and the entries after it no trailer.
    if (count < 0)
        stream.fail();
    for (int i = 0; i < count && !stream.failed(); ++i)
        if (std::optional<Entry> entry = readEntry(stream, readReference))
            contents.entries << *entry;
    const qint32 marker = stream.readInt32();
    if (!stream.failed() && marker == trailerMarker)
        contents.trailer = readTrailer(stream);
    contents.damaged = stream.failed();
    return contents;
}

FileRead readFile(const QString& path, const QString& sandboxFolder)
{
    FileRead result;
    if (path.isEmpty() || !NativeFileNames::exists(path))
        return result;
    // Read as it goes, never whole: a file of any size holds no more than a
    // list can, and costs no more memory than that.
    QFile file(path);
    if (!PlainFiles::openForReading(file)) {
        result.outcome = FileRead::Outcome::unreadable;
        return result;
    }
    // A file that fails at its first read (a kernel file that says it is
    // empty) is unreadable, not an empty list.
    file.peek(1);
    if (file.error() != QFileDevice::NoError) {
        result.outcome = FileRead::Outcome::unreadable;
        return result;
    }
    BigEndianReader stream(&file);
    result.outcome = FileRead::Outcome::read;
    result.contents = read(stream,
                           [&sandboxFolder](BigEndianReader& in) { return FileReference::read(in, sandboxFolder); });
    // Bytes beyond the largest list the format holds are no list's.
    if (file.size() > maxFileBytes)
        result.contents.damaged = true;
    return result;
}

void write(BigEndianWriter& stream, const Contents& contents, const WriteReference& writeReference)
{
    const int count = std::min<int>(int(contents.entries.size()), maxEntries);
    stream.writeInt16(formatNumber);
    stream.writeInt16(qint16(count));
    for (int i = 0; i < count; ++i) {
        const Entry& entry = contents.entries[i];
        stream.writeInt16(entryMarker);
        stream.writePString(entry.title);
        stream.writeDouble(entry.startTime);
        writeReference(entry.file, stream);
    }
    const Trailer trailer = contents.trailer.value_or(Trailer{});
    stream.writeInt32(trailerMarker);
    stream.writeInt32(trailer.top);
    stream.writeInt32(trailer.left);
    stream.writeInt32(trailer.width);
    stream.writeInt32(trailer.height);
    stream.writePString(trailer.soundOutputDevice);
    stream.writeInt16(trailer.leftCh);
    stream.writeInt16(trailer.rightCh);
}

} // namespace TimedPlaylistFile
