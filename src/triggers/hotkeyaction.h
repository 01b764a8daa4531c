#pragma once

class RackWindow;

// What one hot-key press, random hot key or MIDI trigger does to one cart
// of a rack: a playing cart pauses or resumes, restarts at its in point, or
// stops; an idle one has its pending replay cancelled, is queued or
// unqueued, or starts. Starts and restarts are announced to remote clients.
class HotKeyAction {
public:
    enum class Outcome { EndsScan, GoesOn };
    // The MIDI triggers start an idle cart at once, whatever the queue settings.
    enum class Queue { Consulted, Bypassed };

    // Cart n must exist in rack.
    static Outcome Apply(RackWindow& rack, int n, Queue queue);

private:
    static Outcome ApplyToPlayingCart(RackWindow& rack, int n);
    static Outcome ApplyToIdleCart(RackWindow& rack, int n, Queue queue);
    static void SendPlayingNotice(RackWindow& rack, int n);
};
