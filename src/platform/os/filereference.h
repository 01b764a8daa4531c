#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class BigEndianReader;
class BigEndianWriter;

// A reference to a file inside the binary files: an Int32 length (0 for no
// file) and that many bytes of our own record, which keeps the file's path
// and identity so that a file renamed or moved nearby is found again:
//   "VLNK", UInt8 version 1, UInt8 flags, UInt16 path length, the absolute
//   path as the system's bytes (UTF-8 for a name that is), UInt64 device, UInt64 inode, Int64 size, Int64
//   modification time in ns; all big-endian.
class FileReference {
public:
    // The most bytes one reference takes: its length and the largest record.
    static constexpr qint64 maxStoredBytes = 4 + 4 + 1 + 1 + 2 + 0xFFFF + 4 * 8;

    struct Resolution {
        QString path; // the file it refers to now; empty when none was found
        bool needsUpdate = false; // found somewhere else than the recorded path
        QString recordedPath; // the path as recorded; empty when the record is not ours
        bool recordedBeforeMade = false; // the file did not exist when the record was made
    };

    // The record of `path`; empty when no record can be made (no absolute path).
    static QByteArray createRecord(const QString& path);
    // Where the file of `record` is now. The search for a moved file covers the
    // recorded folder, its parent two levels deep and `sandboxFolder`.
    static Resolution resolveRecord(const QByteArray& record, const QString& sandboxFolder);

    // A reference as read, with the record it was read from.
    struct Read {
        QString path;
        QByteArray record;
    };

    // One reference, as every writer stores it; the empty path is no file.
    static void write(const QString& path, BigEndianWriter& stream);
    // The same, writing `record` back as it stands while it is a whole record
    // of `path`: a long list saves without looking at each file on disk again.
    static void writeReusing(const QString& path, const QByteArray& record, BigEndianWriter& stream);
    // One reference, for readers that drop a file that can't be found.
    static QString read(BigEndianReader& stream, const QString& sandboxFolder);
    // The same, keeping the record for a later write.
    static Read readKeepingRecord(BigEndianReader& stream, const QString& sandboxFolder);
    // One reference, for a file that is made when it is first written (the
    // played-files log): one recorded before it existed keeps its recorded
    // path; one that existed and is gone reads as no file.
    static QString readAwaitingFile(BigEndianReader& stream, const QString& sandboxFolder);
    // One reference, for the cart record: a file that can't be found keeps
    // its recorded path, and nothing is tested for existence.
    static QString readCartReference(BigEndianReader& stream, const QString& sandboxFolder);
    // Steps over one reference without looking for its file.
    static void skip(BigEndianReader& stream);

private:
    static QByteArray readRecord(BigEndianReader& stream);
};
