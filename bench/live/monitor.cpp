/*
 * Runs parec as a child process, gathers its raw output into one growing sample buffer and answers
 * what was heard between two moments. take() appends samples on each read and records the running
 * sample count with a clock stamp. forEachBetween() works out sample moments from those records,
 * and the queries are visitors passed to it. Samples come in only while Qt handles the process's
 * events, so a query sees just what has been taken by then.
 */
#include "monitor.h"

#include "clock.h"

#include <algorithm>
#include <cmath>

Monitor::Monitor(const QString& source)
{
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
    parec_.start(QStringLiteral("parec"), {QStringLiteral("-d"), source, QStringLiteral("--raw"),
                                           QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                                           QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--latency-msec=2")});
    parec_.waitForStarted(5000);
}

Monitor::~Monitor()
{
    parec_.terminate();
    if (!parec_.waitForFinished(3000))
        parec_.kill();
}

bool Monitor::running() const
{
    return parec_.state() == QProcess::Running;
}

double Monitor::onsetAfter(double from, float level) const
{
    double onset = -1;
    // The huge upper end means no limit; returning false stops the scan at the first loud sample.
    forEachBetween(from, 1e18, [&](size_t i, double at) {
        if (std::fabs(samples_[i]) <= level)
            return true;
        onset = at;
        return false;
    });
    return onset;
}

int Monitor::gapsBetween(double from, double to, int frames, float level) const
{
    int gaps = 0;
    int quiet = 0;
    forEachBetween(from, to, [&](size_t i, double) {
        quiet = std::fabs(samples_[i]) > level ? 0 : quiet + 1;
        // Testing for equality counts a run once: with `frames` 3, five quiet samples take `quiet`
        // from 1 to 5 and add only at 3. `frames` must be at least 1.
        gaps += quiet == frames ? 1 : 0;
        return true;
    });
    return gaps;
}

std::vector<size_t> Monitor::loudBetween(double from, double to, float level) const
{
    std::vector<size_t> found;
    forEachBetween(from, to, [&](size_t i, double) {
        if (std::fabs(samples_[i]) > level)
            found.push_back(i);
        return true;
    });
    return found;
}

std::vector<float> Monitor::between(double from, double to) const
{
    std::vector<float> found;
    forEachBetween(from, to, [&](size_t i, double) {
        found.push_back(samples_[i]);
        return true;
    });
    return found;
}

void Monitor::take()
{
    const QByteArray bytes = pending_ + parec_.readAllStandardOutput();
    // A read can end inside a 4-byte float: 10 bytes give two samples, and the last 2 bytes wait
    // in pending_ for the next read.
    const qsizetype whole = bytes.size() / 4 * 4;
    const auto* floats = reinterpret_cast<const float*>(bytes.constData());
    samples_.insert(samples_.end(), floats, floats + whole / 4);
    pending_ = bytes.mid(whole);
    arrivals_.push_back({samples_.size(), BenchClock::now()});
}

// A late chunk's first samples can be placed before the previous chunk's
// last ones, but no sample is placed after its own chunk's stamp: the scan
// starts at the first chunk stamped at or after `from`, and ends at the
// first chunk whose samples are all placed after `to`.
void Monitor::forEachBetween(double from, double to, const std::function<bool(size_t, double)>& visit) const
{
    auto chunk = std::lower_bound(arrivals_.begin(), arrivals_.end(), from,
                                  [](const Arrival& a, double moment) { return a.at < moment; });
    // `end` is a running total, so the previous chunk's end is this chunk's first index.
    size_t i = chunk == arrivals_.begin() ? 0 : std::prev(chunk)->end;
    for (; chunk != arrivals_.end(); ++chunk) {
        const size_t first = i;
        for (; i < chunk->end; ++i) {
            // With 96 samples stamped at 100 ms, the first is placed at 98 ms and the last just
            // before 100.
            const double at = chunk->at - double(chunk->end - i) * 1000.0 / Rate;
            if (at >= from && at < to && !visit(i, at))
                return;
        }
        if (chunk->at - double(chunk->end - first) * 1000.0 / Rate >= to)
            return;
    }
}
