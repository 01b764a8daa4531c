#include "platform/audio/pulseoutputbackend.h"

#include "support/privatenullsink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A steady tone that never goes quiet; every start over it adds as much
// again. Counts what the thread that starts has rendered itself.
class ToneRenderer : public AudioRenderer {
public:
    void render(float* out, int frames) override
    {
        std::fill(out, out + 2 * frames, 0.25f);
        rendered.fetch_add(frames, std::memory_order_relaxed);
        if (std::this_thread::get_id() == starter)
            renderedByStarter += frames;
    }
    bool renderStartsOver(float* mix, int frames) override
    {
        std::for_each(mix, mix + 2 * frames, [](float& sample) { sample += 0.25f; });
        writtenAgain += frames;
        return true;
    }
    const std::thread::id starter = std::this_thread::get_id();
    std::atomic<qint64> rendered{0};
    qint64 renderedByStarter = 0; // the starting thread's alone
    qint64 writtenAgain = 0; // under the loop's lock
};

bool lists(const PulseOutputBackend& backend, const QString& uid)
{
    const QList<AudioDevice> devices = backend.devices();
    return std::any_of(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.uid == uid; });
}

} // namespace

// A start over sound writes the queued span again from the server's read
// index. The client library counts that span against what the server asked
// for and asks for nothing more until the server has asked for it again, a
// round trip that under load outlasted the queue: the start itself writes as
// much behind the queue, so the server never waits on that answer.
TEST(PulseOutputBackendTest, AStartOverSoundWritesAsMuchBehindTheQueueAtOnce)
{
    const PrivateNullSink sink(QStringLiteral("velmora_starts_over"), QStringLiteral("Starts-over"));
    if (!sink.loaded())
        GTEST_SKIP() << "no sound server reachable";
    PulseOutputBackend backend;
    for (int attempt = 0; !lists(backend, sink.name()) && attempt < 50; ++attempt)
        runEventLoopFor(100);
    ASSERT_TRUE(lists(backend, sink.name()));
    ToneRenderer tone;
    backend.attach(sink.name(), &tone);
    // A null sink idle at first has run two seconds ahead: a new stream is
    // read only once the sink's clock is there.
    runEventLoopFor(2500);
    ASSERT_GT(tone.rendered.load(), PulseOutputBackend::SampleRate / 10) << "the server reads the stream";
    // A start waits behind the queue while the server's read index is not yet known.
    for (int attempt = 0; tone.writtenAgain == 0 && attempt < 20; ++attempt) {
        backend.starting(&tone, [] {});
        runEventLoopFor(50);
    }
    ASSERT_GT(tone.writtenAgain, 0) << "a start went over the queue";
    EXPECT_GE(tone.renderedByStarter, tone.writtenAgain);
    backend.detach(&tone);
}
