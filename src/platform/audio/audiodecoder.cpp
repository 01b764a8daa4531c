#include "platform/audio/audiodecoder.h"

#include "platform/audio/mp3infotag.h"
#include "platform/os/nativefilenames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <numeric>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int IoBufferSize = 64 * 1024;
// What an output can be asked to play: PulseAudio takes up to 384 kHz and 32
// channels. Below a kilohertz no recording is made, and a few bytes of such a
// file would resample into minutes of audio.
constexpr int MinSampleRate = 1000;
constexpr int MaxSampleRate = 384000;
constexpr int MaxChannels = 32;
// No sound file needs one allocation larger than this, whatever its length.
constexpr size_t MaxAllocation = size_t(128) << 20;
// How far into a file a seek that cannot land in time decodes from the start instead.
constexpr qint64 MaxRewindSeconds = 30;
// Enough for the first packet: what the stream probe may still look at once
// the header has told everything.
constexpr int64_t HeaderProbeBytes = 4096;

// Containers that carry sound; playlists and other demuxers that open
// further files or URLs are refused.
bool isAudioDemuxer(const char* name)
{
    // A plain array: the decoder worker may still ask while the process exits,
    // after a static set would have been destroyed.
    static constexpr std::string_view allowed[] =
        {"wav",  "w64",           "aiff", "mp3",  "aac",  "mov,mp4,m4a,3gp,3g2,mj2",
         "flac", "ogg",           "caf",  "au",   "wv",   "ape",
         "tta",  "matroska,webm", "asf",  "ac3",  "eac3", "amr",
         "mpc",  "mpc8",          "voc",  "loas", "dts",  "truehd",
         "mlp",  "sox",           "rf64"};
    return name && std::find(std::begin(allowed), std::end(allowed), std::string_view(name)) != std::end(allowed);
}

// The demuxer of the sound containers whose first bytes leave no doubt; null
// for the rest (an MP3's frames, a damaged or unknown file), which the full
// probe looks at.
const AVInputFormat* demuxerNamedByHeader(int fd)
{
    unsigned char header[12] = {};
    if (pread(fd, header, sizeof header, 0) != ssize_t(sizeof header))
        return nullptr;
    const auto at = [&header](size_t offset, std::string_view tag) {
        return std::string_view(reinterpret_cast<const char*>(header) + offset, tag.size()) == tag;
    };
    static constexpr struct {
        std::string_view tag;
        size_t offset;
        std::string_view form; // what a RIFF or IFF file holds
        const char* demuxer;
    } known[] = {
        {"RIFF", 0, "WAVE", "wav"},  {"RF64", 0, "WAVE", "wav"}, {"FORM", 0, "AIFF", "aiff"},
        {"FORM", 0, "AIFC", "aiff"}, {"fLaC", 0, {}, "flac"},    {"OggS", 0, {}, "ogg"},
        {"ftyp", 4, {}, "mov"},
    };
    for (const auto& k : known)
        if (at(k.offset, k.tag) && (k.form.empty() || at(8, k.form)))
            return av_find_input_format(k.demuxer);
    return nullptr;
}

int readFd(void* opaque, uint8_t* buffer, int size)
{
    const ssize_t n = ::read(*static_cast<int*>(opaque), buffer, size_t(size));
    if (n < 0)
        return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t seekFd(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

// Every stream is sound whose codec, rate and channels the header gave, and
// its length or the bit rate that reckons it from the file's size.
bool headerTellsAll(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* p = stream->codecpar;
        const bool length = stream->duration > 0 || p->bit_rate > 0;
        if (p->codec_type != AVMEDIA_TYPE_AUDIO || p->codec_id == AV_CODEC_ID_NONE || p->sample_rate <= 0
            || p->ch_layout.nb_channels <= 0 || !length)
            return false;
    }
    return format->nb_streams > 0;
}

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

AudioDecoder::~AudioDecoder()
{
    close();
}

void AudioDecoder::close()
{
    closeDecoding();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void AudioDecoder::closeDecoding()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_)
        av_freep(&io_->buffer);
    avio_context_free(&io_);
    stream_ = -1;
    inputRate_ = channels_ = 0;
    length_ = position_ = 0;
    inputAt_ = 0;
    skipInput_ = -1;
    draining_ = finished_ = open_ = landedLate_ = false;
    // Assigning {} would keep the capacity: an idle cart holds no spent buffer.
    std::vector<float>().swap(pending_);
    pendingRead_ = 0;
}

bool AudioDecoder::fail(const QString& text)
{
    error_ = text;
    return false;
}

bool AudioDecoder::open(const QString& path, int outputRate, qint64 knownLength)
{
    close();
    error_.clear();
    // Damaged files are expected: their warnings are not for the user's
    // terminal, and a header claiming a chunk of gigabytes is refused as
    // other bad data is.
    static const bool configured = (av_log_set_level(AV_LOG_ERROR), av_max_alloc(MaxAllocation), true);
    Q_UNUSED(configured);
    outputRate_ = outputRate;
    return openFile(path) && openDecoding(knownLength);
}

bool AudioDecoder::openDecoding(qint64 knownLength)
{
    if (!openIo() || !openContainer() || !openCodec() || !openResampler())
        return false;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_)
        return fail(QStringLiteral("out of memory"));
    if (knownLength > 0)
        length_ = knownLength;
    if (length_ > 0) {
        open_ = true;
        return true;
    }
    length_ = countFrames();
    if (length_ <= 0)
        return fail(QStringLiteral("no audio in the file"));
    return rewind();
}

bool AudioDecoder::openFile(const QString& path)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    fd_ = ::open(NativeFileNames::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a sound file"));
    if (info.st_size == 0)
        return fail(QStringLiteral("no audio in the file"));
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool AudioDecoder::openIo()
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    io_ = buffer ? avio_alloc_context(buffer, IoBufferSize, 0, &fd_, readFd, nullptr, seekFd) : nullptr;
    if (!io_) {
        av_free(buffer);
        return fail(QStringLiteral("out of memory"));
    }
    return true;
}

bool AudioDecoder::openContainer()
{
    // Asking every demuxer to look at the file costs more than opening it:
    // the containers whose first bytes name them are opened at once.
    const AVInputFormat* named = demuxerNamedByHeader(fd_);
    if (!named || !openDemuxer(named)) {
        error_.clear();
        if (named && avio_seek(io_, 0, SEEK_SET) != 0)
            return fail(QStringLiteral("not a sound file"));
        const AVInputFormat* probed = nullptr;
        const int code = av_probe_input_buffer2(io_, &probed, "", nullptr, 0, 0);
        if (code < 0 || !probed || !isAudioDemuxer(probed->name))
            return fail(QStringLiteral("not a sound file"));
        if (!openDemuxer(probed))
            return false;
    }
    // WAV's search for other codecs disguised as PCM would otherwise sniff
    // 200 KB of samples, some 10 ms a file; the first packet still shows them.
    if (headerTellsAll(format_))
        format_->probesize = HeaderProbeBytes;
    const int code = avformat_find_stream_info(format_, nullptr);
    if (code < 0)
        return fail(ffmpegError(code));
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0)
        return fail(QStringLiteral("no audio in the file"));
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = int(i) == stream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return true;
}

bool AudioDecoder::openDemuxer(const AVInputFormat* input)
{
    format_ = avformat_alloc_context();
    if (!format_)
        return fail(QStringLiteral("out of memory"));
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure the context is freed and format_ cleared; the file stays ours.
    const int code = avformat_open_input(&format_, "", input, &options);
    av_dict_free(&options);
    return code < 0 ? fail(ffmpegError(code)) : true;
}

bool AudioDecoder::openCodec()
{
    const AVStream* stream = format_->streams[stream_];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return fail(QStringLiteral("unsupported sound format"));
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return fail(QStringLiteral("unsupported sound format"));
    codec_->thread_count = 1;
    // Frames then carry the times of their first kept samples.
    codec_->pkt_timebase = stream->time_base;
    const int code = avcodec_open2(codec_, decoder, nullptr);
    if (code < 0)
        return fail(ffmpegError(code));
    inputRate_ = codec_->sample_rate;
    channels_ = codec_->ch_layout.nb_channels;
    if (inputRate_ <= 0 || channels_ <= 0)
        return fail(QStringLiteral("no audio in the file"));
    if (inputRate_ < MinSampleRate || inputRate_ > MaxSampleRate || channels_ > MaxChannels)
        return fail(QStringLiteral("not a sound file"));
    length_ = statedLength();
    return true;
}

// The length is the last frame the decode gives. An MP3's stated duration
// counts the encoder's padding, which the decode trims: its tag says how
// much. The resampler gives out a frame for any part of one it is fed.
qint64 AudioDecoder::statedLength() const
{
    const AVStream* stream = format_->streams[stream_];
    const AVRational output{1, outputRate_};
    if (stream->codecpar->codec_id == AV_CODEC_ID_MP3)
        if (const std::optional<Mp3InfoTag> tag = Mp3InfoTag::read(fd_))
            return av_rescale_rnd(tag->decodedSamples(), outputRate_, inputRate_, AV_ROUND_UP);
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q_rnd(stream->duration, stream->time_base, output, AV_ROUND_UP);
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return av_rescale_rnd(format_->duration, outputRate_, AV_TIME_BASE, AV_ROUND_UP);
    return 0;
}

bool AudioDecoder::openResampler()
{
    const int code = configureResampler(codec_->ch_layout, codec_->sample_fmt, inputRate_);
    return code < 0 ? fail(ffmpegError(code)) : true;
}

int AudioDecoder::configureResampler(const AVChannelLayout& layout, int format, int rate)
{
    AVChannelLayout input{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, layout.nb_channels);
    else
        av_channel_layout_copy(&input, &layout);
    swr_free(&resampler_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int code = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &input, AVSampleFormat(format),
                                   rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (code < 0)
        return code;
    if (layout.nb_channels == 1) {
        // A mono file plays at full level on both sides, not 3 dB down.
        const double both[2] = {1.0, 1.0};
        swr_set_matrix(resampler_, both, 1);
    }
    code = swr_init(resampler_);
    if (code < 0)
        swr_free(&resampler_);
    else
        resamplerInput_ = {layout.nb_channels, format, rate};
    return code;
}

// Some streams change their channels (an MP3 going from stereo to mono
// frames) or more mid-way: the resampler follows each frame, so that nothing
// is read from planes a frame does not have.
bool AudioDecoder::resamplerFits(const AVFrame* frame)
{
    const int channels = frame->ch_layout.nb_channels;
    if (channels <= 0 || channels > MaxChannels || frame->sample_rate < MinSampleRate || frame->sample_rate > MaxSampleRate)
        return false;
    if (resampler_ && channels == resamplerInput_.channels && frame->format == resamplerInput_.format
        && frame->sample_rate == resamplerInput_.rate)
        return true;
    return configureResampler(frame->ch_layout, frame->format, frame->sample_rate) >= 0;
}

qint64 AudioDecoder::countFrames()
{
    std::vector<float> scratch(2 * 4096);
    qint64 total = 0;
    for (int n; (n = read(scratch.data(), 4096)) > 0;)
        total += n;
    return total;
}

// The decoder as it was just opened: what it reads now is the whole decode.
bool AudioDecoder::rewind()
{
    const qint64 length = length_;
    closeDecoding();
    return lseek(fd_, 0, SEEK_SET) == 0 && openDecoding(length);
}

// Reads on, up to the end of the file at most.
bool AudioDecoder::discard(qint64 frames)
{
    std::array<float, 2 * 1024> scratch;
    for (int wanted; frames > 0; frames -= wanted) {
        wanted = int(std::min<qint64>(frames, 1024));
        if (read(scratch.data(), wanted) < wanted)
            break;
    }
    return true;
}

bool AudioDecoder::seek(qint64 frame)
{
    frame = std::max<qint64>(0, frame);
    // Near ahead, reading on is cheaper than a seek, and exact by itself.
    if (frame >= position_ && frame - position_ <= outputRate_)
        return discard(frame - position_);
    const qint64 from = resamplerAligned(frame);
    const qint64 input = av_rescale(from, inputRate_, outputRate_);
    // A landing after the sample asked for (a coarse index) is tried again
    // further back; the start of the file serves a frame not too far in.
    // Beyond that, a file that still lands late plays from where it landed
    // rather than hold up the other players' read-ahead.
    qint64 back = prerollSamples();
    for (int attempt = 0; attempt < 3 && input - back > 0; ++attempt, back = 8 * back + inputRate_) {
        if (restartAt(input - back, input, true)) {
            position_ = from;
            return discard(frame - from);
        }
    }
    if (input - back > 0 && frame > MaxRewindSeconds * outputRate_) {
        position_ = from;
        return restartAt(input - back, input, false) && discard(frame - from);
    }
    return rewind() && discard(frame);
}

// A frame whose input sample lies on an output frame, far enough before
// `frame` for the resampler to have the history a whole decode gives it there.
qint64 AudioDecoder::resamplerAligned(qint64 frame) const
{
    if (inputRate_ == outputRate_)
        return frame;
    // Twice the reach of the resampler's filter, at up to eight times down.
    constexpr qint64 History = 512;
    const qint64 step = outputRate_ / std::gcd(inputRate_, outputRate_);
    return std::max<qint64>(0, frame - History) / step * step;
}

// Input samples decoded before the first one kept after a seek: a lossy
// decoder's state (overlapped windows, an MP3's bit reservoir) is then what
// a decode from the start has there.
qint64 AudioDecoder::prerollSamples() const
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec_->codec_id);
    if (descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS) && !(descriptor->props & AV_CODEC_PROP_LOSSY))
        return 0;
    constexpr qint64 Frames = 16;
    const qint64 frameSize = codec_->frame_size > 0 ? codec_->frame_size : 2048;
    return std::max<qint64>(format_->streams[stream_]->codecpar->seek_preroll, Frames * frameSize);
}

// Starts decoding at or before input sample `landing`, keeping samples from
// `input` on; false when the file landed later than `input` and must be exact.
bool AudioDecoder::restartAt(qint64 landing, qint64 input, bool exact)
{
    const AVStream* stream = format_->streams[stream_];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t target = start + av_rescale_q(landing, AVRational{1, inputRate_}, stream->time_base);
    if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0
        && avformat_seek_file(format_, stream_, INT64_MIN, target, target, 0) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    if (resampler_) {
        swr_close(resampler_);
        swr_init(resampler_);
    }
    pending_.clear();
    pendingRead_ = 0;
    draining_ = finished_ = landedLate_ = false;
    exactLanding_ = exact;
    inputAt_ = -1;
    skipInput_ = input;
    // The first frame kept tells where the seek landed.
    decodeFrame();
    return !landedLate_;
}

int AudioDecoder::read(float* out, int frames)
{
    int done = 0;
    while (done < frames) {
        const size_t available = (pending_.size() - pendingRead_) / 2;
        if (available == 0) {
            pending_.clear();
            pendingRead_ = 0;
            if (!decodeFrame())
                break;
            continue;
        }
        const int n = int(std::min<size_t>(available, size_t(frames - done)));
        std::memcpy(out + 2 * done, pending_.data() + pendingRead_, sizeof(float) * 2 * size_t(n));
        pendingRead_ += 2 * size_t(n);
        done += n;
    }
    position_ += done;
    return done;
}

bool AudioDecoder::decodeFrame()
{
    // Bounds the packets a damaged file may make us skip for one frame.
    for (int attempts = 0; !finished_ && attempts < 100000; ++attempts) {
        const int code = avcodec_receive_frame(codec_, frame_);
        if (code == 0) {
            convert(frame_);
            av_frame_unref(frame_);
            if (!pending_.empty())
                return true;
            if (landedLate_)
                return false;
        } else if (code == AVERROR(EAGAIN)) {
            if (!feedPacket())
                return false;
        } else {
            drainResampler();
            finished_ = true;
            return !pending_.empty();
        }
    }
    return false;
}

bool AudioDecoder::feedPacket()
{
    if (draining_)
        return false;
    for (;;) {
        const int code = av_read_frame(format_, packet_);
        if (code < 0) {
            draining_ = true;
            return avcodec_send_packet(codec_, nullptr) >= 0;
        }
        const bool ours = packet_->stream_index == stream_;
        const int sent = ours ? avcodec_send_packet(codec_, packet_) : -1;
        av_packet_unref(packet_);
        if (sent >= 0)
            return true;
    }
}

qint64 AudioDecoder::firstSampleOf(const AVFrame* frame) const
{
    if (inputAt_ >= 0)
        return inputAt_;
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return -1;
    const AVStream* stream = format_->streams[stream_];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return av_rescale_q(frame->best_effort_timestamp - start, stream->time_base, AVRational{1, inputRate_});
}

void AudioDecoder::convert(const AVFrame* frame)
{
    const qint64 first = firstSampleOf(frame);
    const bool placed = first >= 0 && (skipInput_ < 0 || first <= skipInput_);
    if (!placed && exactLanding_) {
        landedLate_ = true;
        return;
    }
    if (!placed)
        skipInput_ = -1;
    inputAt_ = first >= 0 ? first + frame->nb_samples : -1;
    int offset = 0;
    if (skipInput_ >= 0) {
        const qint64 skip = skipInput_ - first;
        if (skip >= frame->nb_samples)
            return;
        offset = int(skip);
        skipInput_ = -1;
    }
    if (!resamplerFits(frame))
        return;
    const auto channels = size_t(frame->ch_layout.nb_channels);
    const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    std::array<const uint8_t*, MaxChannels> planes{};
    for (size_t c = 0; c < (planar ? channels : 1); ++c)
        planes[c] = frame->extended_data[c] + size_t(offset) * size_t(bytes) * (planar ? 1 : channels);
    const int input = frame->nb_samples - offset;
    const int room = swr_get_out_samples(resampler_, input);
    pending_.resize(2 * size_t(std::max(room, 0)));
    auto* target = reinterpret_cast<uint8_t*>(pending_.data());
    const int made = swr_convert(resampler_, &target, room, planes.data(), input);
    pending_.resize(2 * size_t(std::max(made, 0)));
}

void AudioDecoder::drainResampler()
{
    if (!resampler_)
        return;
    const int room = swr_get_out_samples(resampler_, 0);
    if (room <= 0)
        return;
    pending_.resize(2 * size_t(room));
    auto* target = reinterpret_cast<uint8_t*>(pending_.data());
    const int made = swr_convert(resampler_, &target, room, nullptr, 0);
    pending_.resize(2 * size_t(std::max(made, 0)));
}
