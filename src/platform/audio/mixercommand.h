#pragma once

#include <QtGlobal>

class TempoProcessor;
class Voice;

// A change the GUI thread asks of a mixer; applied at the start of the next period.
struct MixerCommand {
    enum class Type { Start, Stop, Seek, Gain, Rate, Loops };
    Type type = Type::Stop;
    Voice* voice = nullptr;
    quint64 seq = 0; // the player's command number, published with a position
    qint64 position = 0; // frames (Start, Seek)
    quint32 generation = 0; // position request that blocks must match (Start, Seek, Rate, Loops)
    float gain = 1.0f;
    double rate = 1.0; // signed: negative plays backwards
    TempoProcessor* tempo = nullptr;
    int loops = 0;
    qint64 segmentIn = 0, segmentOut = 0; // frames; segmentOut <= segmentIn = none
    bool rampIn = false; // Start: fades in, as a resume does; a start from a point is exact
};
