#pragma once

#include <QString>

class QFile;

// The program's own files are plain files on a local disk. A FIFO or a device
// standing at one of their names must never block a read, and a replaced file
// must still be there after a power cut. Paths are the system's bytes, as
// NativeFileNames gives them: a name that is not UTF-8 opens and saves like
// any other.
namespace PlainFiles {

// Opens `file` (its name already set) read-only when it is a regular file,
// never blocking on anything else. False, with `file` closed, otherwise. The
// open file no longer reports its name: callers keep the path themselves.
// On failure `error`, when given, is the system's reason (an errno value; 0
// for a file that opened but is not a plain file).
bool openForReading(QFile& file, int* error = nullptr);

// The reason is that the process or the system has no descriptor left.
bool ranOutOfFiles(int error);

// `path` names a regular file (not a link to one's folder, not a FIFO).
bool isRegular(const QString& path);

// Where a save of `path` may put its new file: `path` itself when it is a
// regular file or nothing, the file a link leads to when that is a regular
// file. The empty text when it may be replaced, else the reason it may not (a
// folder, a device, a link to one or to nothing, links that go round in a
// loop); `target` is set only when it may.
QString replaceableTarget(const QString& path, QString& target);

// Makes a new file at `path`, which must not exist yet, and opens `file` on
// it for writing. When `like` names a regular file the new one has its
// permissions, and no other user can read it before; else it has the
// default ones. False, with errno telling why, when it cannot be made.
bool createNew(QFile& file, const QString& path, const QString& like);

// Puts `written`, open for writing on the file at `from`, in the place of
// `target` in one step, once its content has reached the disk: after a power
// cut either the old file or the whole new one is found there. `written` is
// closed; on failure `from` stays and errno tells why.
bool replaceWith(QFile& written, const QString& from, const QString& target);

// Removes the file at `path` (never a folder).
bool remove(const QString& path);

// Makes the folder's entries durable: a rename into it survives a power cut
// once this returns true.
bool syncFolder(const QString& folder);

} // namespace PlainFiles
