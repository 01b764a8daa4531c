#pragma once

#include <QString>
#include <array>

// Which of the function keys F1 to F15 are held at this moment. Kept from
// the key presses and releases the application sees, since the platform
// offers no query of an arbitrary key.
class FunctionKeys {
public:
    // The one state the rack windows' keyboard reads.
    static FunctionKeys& shared();

    // A Qt key code; keys other than F1 to F15 are not tracked.
    void press(int qtKey);
    void release(int qtKey);
    // After the application lost the keyboard: releases it will never see.
    void clear();

    // The name ("F1" to "F15") of the held key that is tested first, F15
    // before F14 down to F1; empty when none is held.
    QString heldName() const;

    static bool isTracked(int qtKey);

private:
    static constexpr int count = 15;
    std::array<bool, count> held_{};
};
