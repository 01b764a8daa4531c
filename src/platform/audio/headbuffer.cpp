#include "platform/audio/headbuffer.h"

#include "platform/audio/audiodecoder.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<HeadBuffer> HeadBuffer::decode(AudioDecoder& decoder, qint64 start, int frames)
{
    auto head = std::make_unique<HeadBuffer>();
    head->start = start;
    if (frames <= 0 || !decoder.seek(start))
        return head;
    std::vector<float> decoded(2 * size_t(frames));
    head->frames = decoder.read(decoded.data(), frames);
    head->endOfFile = head->frames < frames;
    head->samples.resize(2 * size_t(head->frames));
    std::transform(decoded.begin(), decoded.begin() + qsizetype(head->samples.size()), head->samples.begin(),
                   [](float s) { return qint16(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f))); });
    return head;
}
