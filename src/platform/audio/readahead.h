#pragma once

#include <QtGlobal>

class Voice;
struct AudioBlock;
struct DecodePlan;

// The decoder worker's work for one voice: the hot-start head at prepare, then
// blocks ahead of the play position in the direction of play, across loops.
class ReadAhead {
public:
    // Frames per block read ahead: about 85 ms at 48 kHz.
    static constexpr int BlockFrames = 4096;
    // Blocks kept ready while a voice plays, about half a second.
    static constexpr int PlayingBlocks = 7;

    explicit ReadAhead(const void* workerTag) : tag_(workerTag) {}

    // Does what the voice needs next; true when it did any work.
    bool service(Voice& voice);

private:
    void collectOutgoing(Voice& voice);
    void buildHead(Voice& voice, const DecodePlan& plan);
    void handOut(Voice& voice, struct HeadBuffer* head);
    void tidy(Voice& voice, const DecodePlan& plan);
    bool startCursor(Voice& voice, const DecodePlan& plan);
    int targetBlocks(const Voice& voice, const DecodePlan& plan) const;
    bool produce(Voice& voice, const DecodePlan& plan);
    bool produceForward(Voice& voice, const DecodePlan& plan, AudioBlock& slot);
    bool produceBackward(Voice& voice, const DecodePlan& plan, AudioBlock& slot);
    bool fill(Voice& voice, AudioBlock& slot, qint64 start, int frames);
    qint64 skipHead(const Voice& voice, qint64 at) const;
    bool headCovers(const Voice& voice, qint64 at, int direction) const;

    const void* tag_;
};
