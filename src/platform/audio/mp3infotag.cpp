#include "platform/audio/mp3infotag.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// The layer III decoder's own delay, which FFmpeg counts into its trim.
constexpr qint64 DecoderDelay = 529;
// How far past the ID3v2 tags the first frame is looked for.
constexpr size_t SearchBytes = 4096;
constexpr int MaxId3Tags = 8;

quint32 bigEndian32(const unsigned char* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

struct FrameHeader {
    bool mpeg1 = false;
    bool mono = false;
};

// A layer III frame header with a usable bit rate and sample rate.
std::optional<FrameHeader> frameHeader(const unsigned char* p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (p[1] >> 3) & 3;
    const int layer = (p[1] >> 1) & 3;
    const int bitrate = p[2] >> 4;
    const int rate = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || rate == 3)
        return std::nullopt;
    return FrameHeader{version == 3, (p[3] >> 6) == 3};
}

std::optional<Mp3InfoTag> tagAt(const unsigned char* frame, size_t size)
{
    const std::optional<FrameHeader> header = frameHeader(frame);
    if (!header)
        return std::nullopt;
    // The tag sits where the side information of an audio frame would.
    const size_t sideInfo = header->mpeg1 ? (header->mono ? 17 : 32) : (header->mono ? 9 : 17);
    size_t at = 4 + sideInfo;
    if (at + 8 > size || (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0))
        return std::nullopt;
    const quint32 flags = bigEndian32(frame + at + 4);
    at += 8;
    Mp3InfoTag tag;
    tag.samplesPerFrame = header->mpeg1 ? 1152 : 576;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        tag.frames = bigEndian32(frame + at);
        at += 4;
    }
    // Stream size, table of contents, quality: present as the flags say.
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // Encoder name (9), revision, low-pass, replay gain (8), flags, bit rate, then the padding.
    constexpr size_t PaddingOffset = 9 + 1 + 1 + 8 + 1 + 1;
    if (tag.frames == 0 || at + PaddingOffset + 3 > size)
        return std::nullopt;
    const unsigned char* encoder = frame + at;
    const bool known = std::memcmp(encoder, "LAME", 4) == 0 || std::memcmp(encoder, "Lavf", 4) == 0
                       || std::memcmp(encoder, "Lavc", 4) == 0;
    if (!known)
        return std::nullopt;
    const unsigned char* padding = encoder + PaddingOffset;
    tag.startPadding = int(padding[0]) << 4 | padding[1] >> 4;
    tag.endPadding = int(padding[1] & 0x0F) << 8 | padding[2];
    return tag;
}

// The length of the ID3v2 tag at p (10 bytes there), or 0 for none.
size_t id3Length(const unsigned char* p)
{
    if (std::memcmp(p, "ID3", 3) != 0 || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
        return 0;
    const size_t body = size_t(p[6]) << 21 | size_t(p[7]) << 14 | size_t(p[8]) << 7 | size_t(p[9]);
    return 10 + body + ((p[5] & 0x10) ? 10 : 0);
}

} // namespace

qint64 Mp3InfoTag::decodedSamples() const
{
    const qint64 total = frames * samplesPerFrame;
    const qint64 end = std::min(total, total - endPadding + DecoderDelay);
    return std::max<qint64>(0, end - (startPadding + DecoderDelay));
}

std::optional<Mp3InfoTag> Mp3InfoTag::parse(const unsigned char* bytes, size_t size)
{
    // The first frame header found is the one that may hold the tag.
    for (size_t at = 0; at + 4 <= size; ++at)
        if (frameHeader(bytes + at))
            return tagAt(bytes + at, size - at);
    return std::nullopt;
}

std::optional<Mp3InfoTag> Mp3InfoTag::read(int fd)
{
    off_t offset = 0;
    unsigned char id3[10];
    for (int tags = 0; tags < MaxId3Tags && pread(fd, id3, sizeof id3, offset) == ssize_t(sizeof id3); ++tags) {
        const size_t length = id3Length(id3);
        if (length == 0)
            break;
        offset += off_t(length);
    }
    unsigned char data[SearchBytes];
    const ssize_t got = pread(fd, data, sizeof data, offset);
    return got > 0 ? parse(data, size_t(got)) : std::nullopt;
}
