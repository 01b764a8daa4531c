#pragma once

#include <QObject>

// The computer's output volume, 0.0 (silent) to 1.0 (full).
class SystemVolume : public QObject {
    Q_OBJECT

public:
    ~SystemVolume() override = default;
    virtual double volume() const = 0;
    // Clamped to 0..1.
    virtual void setVolume(double level) = 0;

    // A level read back as the middle of its whole percent, so that
    // trunc(100 x level) gives the percent that was set, whatever rounding the
    // level went through on the way.
    static double middleOfStep(double level);
    static double clamped(double level);

signals:
    // The level may have changed, by this program or another; emitted from
    // whichever thread learnt of it, so receivers in the GUI thread get it
    // queued there.
    void changed();
};
