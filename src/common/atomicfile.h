#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class BigEndianWriter;
class QDateTime;
class QIODevice;

// Every file the program writes replaces its old version atomically: the new
// content goes into a temporary file beside it, which takes the old file's
// place only once all of it has reached the disk. On any failure the old file
// stays as it was.
namespace AtomicFile {

// `write` fills the file and returns false when it could not. The empty text
// on success, else the reason. Only a regular file is replaced; a link to one
// is written through and stays a link; anything else, a link to anything else
// and links in a loop are refused. While failed saves are kept aside, a
// failure calls `write` again for the kept copy, whose place the reason names.
QString save(const QString& path, const std::function<bool(QIODevice&)>& write);

// The same for the big-endian binary files.
QString saveBinary(const QString& path, const std::function<void(BigEndianWriter&)>& write);

// From now on a save that fails keeps what it could not write beside its
// file, as "<name>-unsaved-yyyyMMddHHmmss" (the stamp from `when`), else in
// the first of `folders` that takes it; an unreadable original that cannot be
// kept in its folder goes there too. For a quit with no one to ask.
void keepFailedSavesAside(const QStringList& folders, const QDateTime& when);
// A name in `folder` that nothing has yet for what is kept aside of `name`:
// "<name>-unsaved-<stamp>", numbered from 2 when taken.
QString nameForKeptAside(const QString& folder, const QString& name);

// Failed saves only report their reason again. The files kept aside meanwhile.
QStringList stopKeepingFailedSavesAside();

// A copy of `source` at `destination`, replacing it atomically.
QString copy(const QString& source, const QString& destination);

// Keeps a file that could not be read whole before it is first overwritten:
// a copy of it in `folder` named "<its name>-unreadable-yyyyMMddHHmmss" (the
// stamp from `when`). Something other than a plain file (a FIFO) is moved
// there instead, since reading it could block. The path kept on success, else
// empty with the reason in `failure`.
QString keepUnreadable(const QString& path, const QString& folder, const QDateTime& when, QString& failure);

// Removes from `folder` the temporary files that saves cut short (a kill, a
// power cut) left there. They carry a mark of their own, ".velmora-save-"
// and six random letters or digits, so that no file a user named is taken
// for one. The number removed.
int removeLeftovers(const QString& folder);

} // namespace AtomicFile
