/*
 * Lets a test send button signals by hand and see whether listening and exclusive use were asked
 * for.
 */
#pragma once

#include "platform/remote/remotebuttons.h"

// A remote whose buttons the test presses.
class FakeRemoteButtons : public RemoteButtons {
public:
    bool available() const override { return found; }
    void startListening() override { listening = true; }
    void stopListening() override { listening = false; }
    bool setExclusive(bool on) override
    {
        // The request is kept even when found is false and the call reports failure.
        exclusive = on;
        return found;
    }

    // Emits whether or not listening is on.
    void press(int button) { emit buttonPressed(button, true, 1); }
    void release(int button) { emit buttonPressed(button, false, 1); }

    bool found = true;
    bool listening = false;
    bool exclusive = false;
};
