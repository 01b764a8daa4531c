#pragma once

#include <QString>
#include <functional>

class BigEndianWriter;
class QIODevice;

// Every file the program writes replaces its old version atomically: the new
// content goes into a temporary file beside it, which takes the old file's
// place only once all of it has reached the disk. On any failure the old file
// stays as it was.
namespace AtomicFile {

// `write` fills the file and returns false when it could not. The empty text
// on success, else the reason.
QString save(const QString& path, const std::function<bool(QIODevice&)>& write);

// The same for the big-endian binary files.
QString saveBinary(const QString& path, const std::function<void(BigEndianWriter&)>& write);

// A copy of `source` at `destination`, replacing it atomically.
QString copy(const QString& source, const QString& destination);

} // namespace AtomicFile
