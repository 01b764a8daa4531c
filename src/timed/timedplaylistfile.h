#pragma once

#include "platform/os/filereference.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class BigEndianReader;
class BigEndianWriter;

// The stored form of a timed playlist, big-endian throughout:
//   Int16 301, Int16 entry count, the entries, Int32 452, then the trailer:
//   Int32 top, left, width, height, PString output device, Int16 left and
//   right channel.
// An entry is Int16 101, PString title, Double start (seconds after
// midnight) and a file reference.
namespace TimedPlaylistFile {

inline constexpr qint16 formatNumber = 301;
inline constexpr qint16 entryMarker = 101;
inline constexpr qint32 trailerMarker = 452;
inline constexpr int maxEntries = 32767;
// The largest file a list can be: the head, every entry with the longest
// title and reference, the marker and the longest trailer.
inline constexpr qint64 maxFileBytes = 4 + qint64(maxEntries) * (2 + 256 + 8 + FileReference::maxStoredBytes) + 4
                                       + 4 * 4 + 256 + 2 * 2;

struct Entry {
    QByteArray title; // raw bytes, written back unchanged
    double startTime = 0.0;
    QString file; // empty when the reference names no file that exists
};

struct Trailer {
    qint32 top = 0;
    qint32 left = 0;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray soundOutputDevice;
    qint16 leftCh = 0;
    qint16 rightCh = 0;
};

struct Contents {
    qint16 format = formatNumber;
    QList<Entry> entries;
    std::optional<Trailer> trailer; // none when the marker is not 452
    // The data ended, named more than it holds, or held a start time that is
    // no number of seconds, before the trailer was whole; what came before it
    // is kept.
    bool damaged = false;
};

// A stored list as found at its path; safe to make on any thread.
struct FileRead {
    enum class Outcome { missing, unreadable, read };
    Outcome outcome = Outcome::missing;
    Contents contents; // for `read`
};

using ReadReference = std::function<QString(BigEndianReader&)>;
using WriteReference = std::function<void(const QString&, BigEndianWriter&)>;

// Reads no further than the data goes: an entry or trailer cut short is left
// out, never made up.
Contents read(BigEndianReader& stream, const ReadReference& readReference);
// The list at `path`, its references resolved against `sandboxFolder`. Only
// a regular file is read: a FIFO or a device would never end.
FileRead readFile(const QString& path, const QString& sandboxFolder);
// At most `maxEntries` entries are written, so the count never wraps.
void write(BigEndianWriter& stream, const Contents& contents, const WriteReference& writeReference);

} // namespace TimedPlaylistFile
