#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>
#include <vector>

// The null sink's monitor as parec delivers it, each sample placed on the
// bench's clock.
//
// How a sample's moment and a trigger's moment come onto one clock: a
// trigger is stamped on BenchClock just before the bench writes the remote
// bytes, starts paplay or hands the key to the X server. parec streams the
// monitor in real time in fragments of 2 ms; each chunk the bench reads is
// stamped on BenchClock as it is read, and a sample `k` samples before the
// end of its chunk is placed k / rate before that stamp. A sample is thus
// placed late by what the delivery took (parec's fragment, the pipe, the
// bench's wake-up: a few milliseconds) and early by up to a chunk when the
// sink rendered a chunk at once after a rewind. A time below one period can
// be checked against those two bounds; a negative time means the monitor's
// placement was early by more than the sound was quick, and is reported as
// it is, never counted as zero.
class Monitor {
public:
    static constexpr int Rate = 48000;

    explicit Monitor(const QString& source);
    ~Monitor();
    bool running() const;

    // The moment (ms) of the first sample above `level` placed at or after `from`; -1 if none.
    double onsetAfter(double from, float level = 0.05f) const;
    // Runs of at least `frames` samples at or below `level` placed in [from, to).
    int gapsBetween(double from, double to, int frames, float level) const;
    // Indices of the samples above `level` placed in [from, to).
    std::vector<size_t> loudBetween(double from, double to, float level) const;
    // The samples placed in [from, to).
    std::vector<float> between(double from, double to) const;

private:
    void take();
    // Visits each sample placed in [from, to) with its moment, until `visit` says false.
    void forEachBetween(double from, double to, const std::function<bool(size_t, double)>& visit) const;
    struct Arrival {
        size_t end;
        double at;
    };
    QProcess parec_;
    QByteArray pending_;
    std::vector<float> samples_;
    std::vector<Arrival> arrivals_;
};
