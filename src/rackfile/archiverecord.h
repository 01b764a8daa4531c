#pragma once

#include <QByteArray>
#include <QtGlobal>

class BigEndianReader;
class BigEndianWriter;
class QIODevice;

// One FILE record of a rack archive: a cart's sound file with its name, its
// Mac creator and type texts (empty on this platform) and its bytes, stored
// as a zlib stream when that is shorter than the file.
struct ArchiveRecord {
    static constexpr char tag[] = "FILE";
    static constexpr int tagSize = 4;
    // Longest name, creator or type text a reader accepts.
    static constexpr qint32 maxTextLength = 4096;

    qint32 cartIndex = 0;
    QByteArray name;
    QByteArray creator;
    QByteArray type;
    qint32 fileLength = 0; // L
    QByteArray data; // S bytes: compressed when shorter than L

    // The record of `content`, compressed at the best level when that makes it
    // strictly shorter.
    static ArchiveRecord Of(qint32 cartIndex, const QByteArray& name, const QByteArray& content);

    // Everything after the tag.
    void Write(BigEndianWriter& stream) const;
    // Everything after the tag. False, with the reader in its error state, when
    // a length is negative, over its bound or beyond the bytes left.
    bool Read(BigEndianReader& stream);

    // Writes the file's content into `out`: the stored bytes, or the inflated
    // stream piece by piece. False when the data does not give exactly L
    // bytes or `out` refuses a write.
    bool WriteContent(QIODevice& out) const;
};
