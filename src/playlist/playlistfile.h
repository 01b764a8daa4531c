#pragma once

#include "platform/os/filereference.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The playlist file: big-endian fields, PStrings kept as their raw bytes.
//   Int16 version (202; 201 has no cross-fade and no cut fields), Int16 entry
//   count, Int16 cross-fade seconds, the entries (Int16 marker 202, PString
//   title, file reference, Int16 cut in and cut out in tenths), Int16 255
//   minus the volume, Int32 452 then Int32 top, left, width, height, Bool play
//   one cut, Bool loop playlist, PString device, Int16 left and right channel.
struct PlaylistFileEntry {
    QByteArray title; // a delay entry's seconds follow its title after a blank
    QString file; // empty: none
    double cutIn = 0.0; // seconds
    double cutOut = 0.0;
    // The file reference's record as read, written back while it names `file`.
    QByteArray fileRecord = {};
};

struct PlaylistFileData {
    static constexpr qint16 currentVersion = 202;
    static constexpr qint32 geometryMarker = 452;

    qint16 version = currentVersion;
    qint16 crossFade = 0;
    QList<PlaylistFileEntry> entries;
    qint16 volumeComplement = 0;
    bool hasGeometry = false; // the marker read was 452
    qint32 top = 0, left = 0, width = 0, height = 0;
    bool playOneCut = false;
    bool loopPlaylist = false;
    QByteArray device;
    qint16 leftCh = 0, rightCh = 0;
    // Every field was there, none cut short or refused.
    bool complete = false;
};

// A playlist file as found at its path; safe to make on any thread.
struct PlaylistFileRead {
    enum class Outcome { missing, unopenable, read };
    Outcome outcome = Outcome::missing;
    PlaylistFileData data; // for `read`
};

class PlaylistFile {
public:
    // Entries beyond this count cannot be stored.
    static constexpr int maxEntries = 32767;
    // The largest file a playlist can be: the head, every entry with the
    // longest title, reference and cuts, and the longest tail.
    static constexpr qint64 maxFileBytes = 3 * 2 + qint64(maxEntries) * (2 + 256 + FileReference::maxStoredBytes + 2 * 2)
                                           + 2 + 4 + 4 * 4 + 2 + 256 + 2 * 2;

    // Reads what the device holds; a short or hostile file gives what came
    // before the fault, with `complete` false. References are resolved
    // against the managed files folder.
    static PlaylistFileData read(QIODevice& device, const QString& sandboxFolder);
    // The file at `path`; only a regular file is opened, as a FIFO would
    // never end its read.
    static PlaylistFileRead readFile(const QString& path, const QString& sandboxFolder);
    // The file's bytes; the Int16 fields are clamped, never wrapped.
    static QByteArray write(const PlaylistFileData& data);

    // Tenths of a second as stored, cut toward zero and clamped.
    static qint16 tenths(double seconds);
};
