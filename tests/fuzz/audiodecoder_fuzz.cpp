// Opens arbitrary bytes as a sound file through the decoder, then reads a
// little from the start and from the middle. Each input is bounded: what is
// read is a few blocks, and the decoder may hold at most the memory limit
// set below at any one allocation.
#include "fuzzcheck.h"
#include "platform/audio/audiodecoder.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <cstdint>
#include <vector>

namespace {

constexpr int outputRate = 48000;
constexpr int blockFrames = 4096;
constexpr int blocksRead = 4;

void readBlocks(AudioDecoder& decoder)
{
    std::vector<float> samples(2 * blockFrames);
    for (int block = 0; block < blocksRead; ++block) {
        const int frames = decoder.read(samples.data(), blockFrames);
        check(frames >= 0 && frames <= blockFrames);
        if (frames < blockFrames)
            return;
    }
}

} // namespace

// The limits go first, so that the same flags given on the command line win.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char malloc[] = "-malloc_limit_mb=256";
    static char rss[] = "-rss_limit_mb=1024";
    static char timeout[] = "-timeout=10";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, {malloc, rss, timeout});
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryFile sound;
    if (!sound.isOpen())
        check(sound.open());
    check(sound.resize(0) && sound.seek(0));
    check(sound.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size) && sound.flush());

    AudioDecoder decoder;
    if (!decoder.open(sound.fileName(), outputRate)) {
        check(!decoder.errorText().isEmpty());
        return 0;
    }
    check(decoder.lengthFrames() > 0);
    check(decoder.channels() > 0);
    readBlocks(decoder);
    if (decoder.seek(decoder.lengthFrames() / 2))
        readBlocks(decoder);
    return 0;
}
