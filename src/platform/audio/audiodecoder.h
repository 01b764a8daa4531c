#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

struct AVCodecContext;
struct AVChannelLayout;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVInputFormat;
struct AVPacket;
struct SwrContext;

// Decodes the audio of one local file to interleaved stereo floats at the
// engine's rate. Frame numbers count output frames from the start of the file.
// Reading from any frame gives what reading the whole file from its start
// gives there, sample for sample.
class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Only regular files, only audio containers; false with errorText() otherwise.
    // knownLength (frames) spares a file without a stated length its count on reopening.
    bool open(const QString& path, int outputRate, qint64 knownLength = 0);
    // Lets the file and every decoding buffer go; open() may follow.
    void close();
    bool isOpen() const { return open_; }
    QString errorText() const { return error_; }
    int channels() const { return channels_; }
    qint64 lengthFrames() const { return length_; }

    bool seek(qint64 frame);
    // Fewer than asked only at the end of the file.
    int read(float* interleavedStereo, int frames);
    qint64 position() const { return position_; }

private:
    bool fail(const QString& text);
    void closeDecoding();
    bool openDecoding(qint64 knownLength);
    bool openFile(const QString& path);
    bool openIo();
    bool openContainer();
    bool openDemuxer(const AVInputFormat* input);
    bool openCodec();
    qint64 statedLength() const;
    bool openResampler();
    int configureResampler(const AVChannelLayout& layout, int format, int rate);
    bool resamplerFits(const AVFrame* frame);
    qint64 countFrames();
    bool rewind();
    bool discard(qint64 frames);
    qint64 resamplerAligned(qint64 frame) const;
    qint64 prerollSamples() const;
    bool restartAt(qint64 landing, qint64 input, bool exact);
    bool decodeFrame();
    bool feedPacket();
    qint64 firstSampleOf(const AVFrame* frame) const;
    void convert(const AVFrame* frame);
    void drainResampler();

    QString error_;
    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    struct {
        int channels = 0;
        int format = -1;
        int rate = 0;
    } resamplerInput_; // what the resampler was set up for
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    int outputRate_ = 0;
    int inputRate_ = 0;
    int channels_ = 0;
    qint64 length_ = 0;
    qint64 position_ = 0;
    qint64 inputAt_ = 0; // the next decoded input sample; -1 = unknown until a frame's timestamp tells
    qint64 skipInput_ = -1; // input samples before this one are dropped; -1 = none
    bool landedLate_ = false; // a seek landed after the sample it had to reach
    bool exactLanding_ = true;
    bool draining_ = false;
    bool finished_ = false;
    bool open_ = false;
    std::vector<float> pending_;
    size_t pendingRead_ = 0;
};
