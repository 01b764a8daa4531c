#pragma once

#include <QtGlobal>

class RackWindow;

// The racks that hold Talk down, in the order they pressed it, each with the
// slider value its release puts back. Talk acts on the one output volume of
// the computer, which outlives the program: when the application quits, or a
// rack holding Talk down closes for good, the output goes back to where the
// released Talks, last pressed first, would leave it, which is the level from
// before the first Talk still down.
class TalkPresses {
public:
    static void Pressed(RackWindow* rack, qint64 normalVolume);
    static void Released(RackWindow* rack);
    // Releases every Talk still down, last pressed first; run at quit.
    static void ReleaseAll();
    static int count();
};
