#pragma once

// Seconds on a clock that only moves forward, whatever happens to the time of
// day: scheduled replays of carts are kept on it so that a clock change or a
// daylight-saving jump neither fires them all at once nor holds them back. The
// cart that schedules a replay and the rack timer that fires it read the same
// clock, which App hands out; tests give it one they move by hand.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;

    // Seconds since an arbitrary start (the system's boot); always above 0.
    virtual double nowSeconds() const;
};
