/*
 * Converts playlists between their file bytes and PlaylistFileData. Reading runs strictly forward
 * through head, entries and tail; the first fault ends it and returns what was gathered, and
 * `complete` turns true only once the tail has been read without failure. readFile adds the checks
 * on the path and the size. Writing uses the current version's layout, whatever version the data
 * came from. The fields carry no names, so reader and writer must keep the same order.
 */
#include "playlist/playlistfile.h"

#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/numberparser.h"
#include "platform/os/filereference.h"
#include "platform/os/nativefilenames.h"
#include "platform/os/plainfiles.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <limits>

namespace {

constexpr qint16 entryMarker = 202;
// The smallest entry record: marker, empty title, empty reference.
constexpr qint64 smallestEntry = 2 + 1 + 4;

bool hasCuts(qint16 version)
{
    // Governs both the cross-fade in the head and the two cuts of each entry: 201 has neither, 202
    // has both.
    return version >= PlaylistFileData::currentVersion;
}

// A reference whose length is negative or beyond the data ends the read.
bool referenceFits(BigEndianReader& reader, QIODevice& device)
{
    const qint64 at = device.pos();
    // Only a peek: the seek puts the length back for the real read of the reference. The 4 bytes
    // taken off below are the length field itself, so with 20 bytes left the reference may claim
    // at most 16.
    const qint32 length = reader.readInt32();
    device.seek(at);
    return !reader.failed() && length >= 0 && length <= reader.bytesLeft() - 4;
}

bool readEntry(BigEndianReader& reader, QIODevice& device, qint16 version, const QString& sandboxFolder,
               PlaylistFileEntry& entry)
{
    // Read only to move on to the title; its value is not looked at.
    reader.readInt16();
    entry.title = reader.readPString();
    if (reader.failed() || !referenceFits(reader, device))
        return false;
    FileReference::Read reference = FileReference::readKeepingRecord(reader, sandboxFolder);
    entry.file = std::move(reference.path);
    entry.fileRecord = std::move(reference.record);
    if (hasCuts(version)) {
        // Tenths become seconds, so a stored 25 gives 2.5. An entry without these fields keeps
        // cuts of 0.
        entry.cutIn = reader.readInt16() * 0.1;
        entry.cutOut = reader.readInt16() * 0.1;
    }
    return !reader.failed();
}

void readTail(BigEndianReader& reader, PlaylistFileData& data)
{
    data.volumeComplement = reader.readInt16();
    // The marker's 4 bytes are consumed either way. With another value the four geometry fields
    // are taken as absent, and the next byte is read as playOneCut.
    data.hasGeometry = reader.readInt32() == PlaylistFileData::geometryMarker;
    if (data.hasGeometry) {
        data.top = reader.readInt32();
        data.left = reader.readInt32();
        data.width = reader.readInt32();
        data.height = reader.readInt32();
    }
    data.playOneCut = reader.readBool();
    data.loopPlaylist = reader.readBool();
    data.device = reader.readPString();
    data.leftCh = reader.readInt16();
    data.rightCh = reader.readInt16();
}

} // namespace

qint16 PlaylistFile::tenths(double seconds)
{
    // 2.59 seconds is stored as 25. 4000 seconds would be 40000 tenths and is held at 32767, so
    // the longest cut that can be stored is 3276.7 seconds.
    return qint16(NumberParser::clampToInteger(seconds * 10.0, std::numeric_limits<qint16>::min(),
                                               std::numeric_limits<qint16>::max()));
}

PlaylistFileData PlaylistFile::read(QIODevice& device, const QString& sandboxFolder)
{
    PlaylistFileData data;
    BigEndianReader reader(&device);
    data.version = reader.readInt16();
    const qint16 count = reader.readInt16();
    if (hasCuts(data.version))
        data.crossFade = reader.readInt16();
    // A negative count is no number of entries: read on, the entries would be
    // taken for the tail and the list called whole with none of them.
    if (reader.failed() || count < 0)
        return data;
    // A count the data cannot hold ends the entries early instead of making
    // thousands of empty entries.
    for (qint16 i = 0; i < count; ++i) {
        PlaylistFileEntry entry;
        // The 7 bytes are the least an entry takes in either version; cuts missing from a 202
        // entry show up as a failed read in readEntry. The faulty entry is not appended, but those
        // before it are kept.
        if (reader.bytesLeft() < smallestEntry || !readEntry(reader, device, data.version, sandboxFolder, entry))
            return data;
        data.entries.append(entry);
    }
    readTail(reader, data);
    data.complete = !reader.failed();
    return data;
}

PlaylistFileRead PlaylistFile::readFile(const QString& path, const QString& sandboxFolder)
{
    PlaylistFileRead result;
    // An empty path and a path with no file both keep the default outcome, missing.
    if (path.isEmpty() || !NativeFileNames::exists(path))
        return result;
    QFile stream(path);
    if (!PlainFiles::openForReading(stream)) {
        result.outcome = PlaylistFileRead::Outcome::unopenable;
        return result;
    }
    result.outcome = PlaylistFileRead::Outcome::read;
    result.data = read(stream, sandboxFolder);
    // Bytes beyond the largest playlist the format holds are no playlist's.
    if (stream.size() > maxFileBytes)
        result.data.complete = false;
    return result;
}

QByteArray PlaylistFile::write(const PlaylistFileData& data)
{
    const auto clamp16 = [](qint64 value) {
        return qint16(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    writer.writeInt16(PlaylistFileData::currentVersion);
    writer.writeInt16(clamp16(data.entries.size()));
    writer.writeInt16(data.crossFade);
    for (const PlaylistFileEntry& entry : data.entries) {
        writer.writeInt16(entryMarker);
        writer.writePString(entry.title);
        FileReference::writeReusing(entry.file, entry.fileRecord, writer);
        writer.writeInt16(tenths(entry.cutIn));
        writer.writeInt16(tenths(entry.cutOut));
    }
    writer.writeInt16(data.volumeComplement);
    // Written without regard to hasGeometry, so data read without a geometry is saved with one,
    // its fields 0 unless they were set since.
    writer.writeInt32(PlaylistFileData::geometryMarker);
    writer.writeInt32(data.top);
    writer.writeInt32(data.left);
    writer.writeInt32(data.width);
    writer.writeInt32(data.height);
    writer.writeBool(data.playOneCut);
    writer.writeBool(data.loopPlaylist);
    writer.writePString(data.device);
    writer.writeInt16(data.leftCh);
    writer.writeInt16(data.rightCh);
    return bytes;
}
