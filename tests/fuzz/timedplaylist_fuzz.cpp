// Feeds arbitrary bytes to the timed playlist reader, then checks that what
// it kept is written and read back unchanged.
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "fuzzcheck.h"
#include "platform/os/filereference.h"
#include "timed/timedplaylistfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <cstdint>

namespace {

TimedPlaylistFile::Contents readAll(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    // Both passes resolve file references against the same folder, so the paths they give can be
    // compared.
    return TimedPlaylistFile::read(reader, [](BigEndianReader& in) { return FileReference::read(in, QDir::tempPath()); });
}

// Leaves the damaged flag out, since a damaged input may still have kept entries worth comparing.
bool sameEntries(const TimedPlaylistFile::Contents& a, const TimedPlaylistFile::Contents& b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const auto& x = a.entries[i];
        const auto& y = b.entries[i];
        // A start time read from arbitrary bytes can be NaN, which is unequal even to itself. Two
        // NaNs count as the same here; otherwise an entry that came back unchanged would fail.
        const bool sameStart = x.startTime == y.startTime || (x.startTime != x.startTime && y.startTime != y.startTime);
        if (x.title != y.title || !sameStart || x.file != y.file)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Damage in the input is no failure: whatever entries were kept go through the rest of the
    // run.
    const TimedPlaylistFile::Contents contents = readAll(bytes);
    // Every kept entry took at least 15 bytes of the data.
    check(contents.entries.size() * 15 <= bytes.size());

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&out);
    TimedPlaylistFile::write(writer, contents,
                             [](const QString& file, BigEndianWriter& stream) { FileReference::write(file, stream); });
    check(!writer.failed());
    const TimedPlaylistFile::Contents again = readAll(written);
    // The writer's own output must read as undamaged even when the input was not, so this comes
    // before the entries are compared.
    check(!again.damaged);
    check(sameEntries(contents, again));
    return 0;
}
