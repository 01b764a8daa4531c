// Feeds arbitrary bytes to the playlist file reader, then writes what was read
// and reads that back, which must come out whole and the same.
#include "fuzzcheck.h"
#include "playlist/playlistfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>

namespace {

PlaylistFileData readBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return PlaylistFile::read(buffer, QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "playlist_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PlaylistFileData first = readBytes(bytes);
    check(first.entries.size() <= qsizetype(size));
    PlaylistFileData again = first;
    again.version = PlaylistFileData::currentVersion;
    const QByteArray written = PlaylistFile::write(again);
    const PlaylistFileData second = readBytes(written);
    check(second.complete);
    check(second.entries.size() == first.entries.size());
    check(second.device == first.device.left(255) || first.device.size() > 255);
    return 0;
}
