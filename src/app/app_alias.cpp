/*
 * Reads and writes file references on big-endian streams; only reading needs the sandbox files
 * folder.
 */
#include "app/app.h"

#include "platform/os/filereference.h"

QString App::ReadAlias(BigEndianReader& stream)
{
    return FileReference::read(stream, ourSandboxFilesFolder_);
}

void App::WriteAlias(const QString& file, BigEndianWriter& stream)
{
    FileReference::write(file, stream);
}
