#pragma once

#include <QtGlobal>
#include <cstddef>
#include <optional>

// What an MP3's first frame says of the whole stream when an encoder wrote
// its summary there: the frames that follow and the samples of priming and
// padding the encoder added at either end.
struct Mp3InfoTag {
    qint64 frames = 0;
    int samplesPerFrame = 0;
    int startPadding = 0;
    int endPadding = 0;

    // The samples a decoder trimming that padding gives: FFmpeg's drops the
    // priming and its own delay at the start, and as much at the end less
    // the padding, never beyond what the frames hold.
    qint64 decodedSamples() const;

    // bytes start where the audio data starts (after any ID3v2 tag).
    static std::optional<Mp3InfoTag> parse(const unsigned char* bytes, size_t size);
    // The file's tag, read from its open descriptor; none when the file has none.
    static std::optional<Mp3InfoTag> read(int fd);
};
