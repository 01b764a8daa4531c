/*
 * Decodes a voice's audio ahead of its playback. service() takes the voice's current plan, builds
 * the decoded head when the plan wants it elsewhere, then fills the ring with blocks from the
 * cursor on. The cursor steps over what the head holds, so a new head is in place before the
 * cursor starts. Generations tie blocks to the plan they were made for, and bufferBytes follows
 * what heads and blocks take up.
 */
#include "platform/audio/readahead.h"

#include "platform/audio/voice.h"

#include <algorithm>
#include <limits>

namespace {

// Beyond any real frame, so an end not yet found never stops the cursor and loses every min()
// against a segment's end.
constexpr qint64 Unknown = std::numeric_limits<qint64>::max();
// Loop passes a voice may advance without a block (a loop inside the head).
constexpr int MaxEmptyPasses = 2;

// Without loops the segment is ignored and play runs to the file's end; with loops, an empty or
// reversed segment means the whole file repeats.
bool segmentActive(const DecodePlan& plan)
{
    return plan.loops != 0 && plan.segmentOut > plan.segmentIn;
}

// An empty block at the cursor: the play ends there when endOfFile is set.
void markEnd(DecodeCursor& cursor, AudioBlock& slot, bool endOfFile)
{
    // Nothing more is produced until startCursor() meets a new generation.
    cursor.done = true;
    slot.start = cursor.next;
    slot.frames = 0;
    slot.generation = cursor.generation;
    slot.pass = cursor.pass;
    slot.endOfFile = endOfFile;
}

// Capacity rather than size, as that is the memory actually held.
qint64 bytesOf(const std::vector<float>& samples)
{
    return qint64(samples.capacity() * sizeof(float));
}

} // namespace

bool ReadAhead::service(Voice& voice)
{
    const bool playing = voice.playingPlan.load(std::memory_order_acquire);
    // The exchange stands first so that the flag is cleared for a playing voice too; one raised
    // after this point is kept for the next call.
    if (!voice.attention.exchange(false, std::memory_order_acq_rel) && !playing)
        return false;
    const DecodePlan plan = voice.plan();
    collectOutgoing(voice);
    bool worked = false;
    // A negative headAt asks for no head; preparedAt keeps the same head from being decoded again
    // on each call.
    if (plan.headAt >= 0 && voice.preparedAt.load(std::memory_order_relaxed) != plan.headAt) {
        buildHead(voice, plan);
        worked = true;
    }
    tidy(voice, plan);
    if (!startCursor(voice, plan)) {
        voice.attention.store(true, std::memory_order_release);
        return worked;
    }
    const int target = targetBlocks(voice, plan);
    const quint32 generation = plan.generation;
    // Two blocks at most per call, the flag below brings the voice back for the rest. produce()
    // stands left of the ||, or it would be skipped once worked is true.
    for (int made = 0; made < 2 && voice.ring.count(generation) < target && !voice.cursor.done; ++made)
        worked = produce(voice, plan) || worked;
    const bool wantsMore = voice.ring.count(generation) < target && !voice.cursor.done;
    if (wantsMore)
        voice.attention.store(true, std::memory_order_release);
    // An idle voice holds no file; a playing one lets it go once the file is read.
    if (!wantsMore && (!plan.playing || voice.cursor.done))
        voice.decoder.close();
    return worked;
}

void ReadAhead::collectOutgoing(Voice& voice)
{
    HeadBuffer* old = voice.outgoingHead.exchange(nullptr, std::memory_order_acq_rel);
    if (!old)
        return;
    voice.bufferBytes.fetch_sub(old->bytes(), std::memory_order_relaxed);
    delete old;
}

// The head is half a second that play enters at headAt: after it going forward, before it going
// backward. At 48000 Hz and headAt 100000, backward gives frames 76000 to 100000; at headAt 10000
// only 0 to 10000. An unready decoder gives an empty head, not tried again for the same headAt.
void ReadAhead::buildHead(Voice& voice, const DecodePlan& plan)
{
    const qint64 wanted = voice.sampleRate / 2;
    const qint64 at = std::clamp<qint64>(plan.headAt, 0, voice.lengthFrames());
    const qint64 start = plan.headDirection > 0 ? at : std::max<qint64>(0, at - wanted);
    const int frames = int(plan.headDirection > 0 ? wanted : at - start);
    std::unique_ptr<HeadBuffer> made = voice.decoderReady() ? HeadBuffer::decode(voice.decoder, start, frames)
                                                            : std::make_unique<HeadBuffer>();
    made->start = start;
    made->endOfFile = made->endOfFile && plan.headDirection > 0;
    if (made->endOfFile)
        voice.cursor.endOfFile = made->end();
    HeadBuffer* head = made.release();
    // Counted before it is handed out, as another thread may hold it afterwards.
    voice.bufferBytes.fetch_add(head->bytes(), std::memory_order_relaxed);
    handOut(voice, head);
    voice.cursor.head = head;
    voice.preparedAt.store(plan.headAt, std::memory_order_release);
}

void ReadAhead::handOut(Voice& voice, HeadBuffer* head)
{
    HeadBuffer* replaced = nullptr;
    // Taking a voice that is about to play would hold its start back a period.
    if (!voice.playingPlan.load(std::memory_order_acquire) && voice.tryOwn(tag_)) {
        replaced = voice.head;
        voice.head = head;
        voice.disown();
    } else {
        // Not yet seen by the mixer, so free to go.
        replaced = voice.incomingHead.exchange(head, std::memory_order_acq_rel);
    }
    // Deleted after disown(), so the voice is held only for the swap of pointers.
    if (replaced) {
        voice.bufferBytes.fetch_sub(replaced->bytes(), std::memory_order_relaxed);
        delete replaced;
    }
}

void ReadAhead::tidy(Voice& voice, const DecodePlan& plan)
{
    // A playing voice drops stale blocks itself.
    if (plan.playing)
        return;
    // The mixer may still hold a voice it has just stopped: come back to it,
    // or the stale read-ahead would stay for as long as the voice stays idle.
    if (!voice.tryOwn(tag_)) {
        voice.attention.store(true, std::memory_order_release);
        return;
    }
    // Blocks leave in the order they were made, so the first of the current generation ends the
    // stale ones.
    while (AudioBlock* block = voice.ring.readable()) {
        if (block->generation == plan.generation)
            break;
        voice.ring.release();
    }
    voice.bufferBytes.fetch_sub(voice.ring.freeStorage(), std::memory_order_relaxed);
    voice.disown();
}

bool ReadAhead::startCursor(Voice& voice, const DecodePlan& plan)
{
    DecodeCursor& cursor = voice.cursor;
    if (cursor.started && cursor.generation == plan.generation)
        return true;
    qint64 from = plan.position;
    if (plan.followPlayer) {
        // The player's position counts only once it belongs to this generation; until then
        // service() keeps the voice flagged and tries again.
        if (voice.positionGeneration.load(std::memory_order_acquire) != plan.generation)
            return false;
        from = voice.position.load(std::memory_order_relaxed);
    }
    cursor.generation = plan.generation;
    cursor.started = true;
    cursor.done = false;
    cursor.pass = 0;
    cursor.direction = plan.direction;
    // Comes after direction is set, since skipHead() reads it from the cursor.
    cursor.next = skipHead(voice, from);
    return true;
}

int ReadAhead::targetBlocks(const Voice& voice, const DecodePlan& plan) const
{
    if (plan.playing)
        return PlayingBlocks;
    // A stopped voice keeps one block where the head does not serve its position.
    return headCovers(voice, plan.position, plan.direction) ? 0 : 1;
}

// Going backward, a position is the end of what plays next, not its first frame: a head from 0 to
// 24000 covers 0 to 23999 forward, but 1 to 24000 backward.
bool ReadAhead::headCovers(const Voice& voice, qint64 at, int direction) const
{
    const HeadBuffer* head = voice.cursor.head;
    if (!head)
        return false;
    return direction > 0 ? at >= head->start && at < head->end() : at > head->start && at <= head->end();
}

qint64 ReadAhead::skipHead(const Voice& voice, qint64 at) const
{
    const HeadBuffer* head = voice.cursor.head;
    if (!headCovers(voice, at, voice.cursor.direction))
        return at;
    return voice.cursor.direction > 0 ? head->end() : head->start;
}

// False only when the ring is full. An unpublished slot still gives true, as the cursor has ended.
bool ReadAhead::produce(Voice& voice, const DecodePlan& plan)
{
    AudioBlock* slot = voice.ring.writable();
    if (!slot)
        return false;
    const bool made = voice.cursor.direction > 0 ? produceForward(voice, plan, *slot) : produceBackward(voice, plan, *slot);
    if (made)
        voice.ring.publish();
    return true;
}

bool ReadAhead::produceForward(Voice& voice, const DecodePlan& plan, AudioBlock& slot)
{
    DecodeCursor& cursor = voice.cursor;
    const qint64 endOfFile = cursor.endOfFile >= 0 ? cursor.endOfFile : Unknown;
    const qint64 loopStart = segmentActive(plan) ? plan.segmentIn : 0;
    const qint64 end = segmentActive(plan) ? std::min(plan.segmentOut, endOfFile) : endOfFile;
    // Wraps to the loop's start, where skipHead() may jump past the end again. With a segment of
    // 1000 to 5000 and a head of 0 to 24000, next stays 24000 through both passes, and the cursor
    // ends with nothing published: the head alone serves that loop.
    for (int passes = 0; cursor.next >= end; ++passes) {
        if (plan.loops == 0 || passes == MaxEmptyPasses) {
            // Tells the player where the file ends, in case no block has.
            markEnd(cursor, slot, end == endOfFile);
            return plan.loops == 0;
        }
        ++cursor.pass;
        cursor.next = skipHead(voice, loopStart);
    }
    const int frames = int(std::min<qint64>(BlockFrames, end - cursor.next));
    if (!fill(voice, slot, cursor.next, frames)) {
        // A file that can no longer be read (gone since it was loaded) ends the play there.
        markEnd(cursor, slot, true);
        return true;
    }
    // A short read reveals the real end: 400 frames got of 1000 asked at 5000 put it at 5400,
    // where later passes wrap.
    slot.endOfFile = slot.frames < frames;
    if (slot.endOfFile)
        cursor.endOfFile = slot.end();
    if (slot.endOfFile && plan.loops == 0)
        cursor.done = true;
    cursor.next = skipHead(voice, slot.end());
    return true;
}

// Blocks run backward through the file, but the frames inside each stay in file order. The end of
// play publishes no marker, unlike forward.
bool ReadAhead::produceBackward(Voice& voice, const DecodePlan& plan, AudioBlock& slot)
{
    DecodeCursor& cursor = voice.cursor;
    const qint64 low = segmentActive(plan) ? plan.segmentIn : 0;
    qint64 length = voice.lengthFrames();
    if (cursor.endOfFile >= 0)
        length = std::min(length, cursor.endOfFile);
    const qint64 top = segmentActive(plan) ? std::min(plan.segmentOut, length) : length;
    for (int passes = 0; cursor.next <= low; ++passes) {
        if (plan.loops == 0 || passes == MaxEmptyPasses) {
            cursor.done = true;
            return false;
        }
        ++cursor.pass;
        cursor.next = skipHead(voice, top);
    }
    // The last block before low is shorter: with next at 300 and low at 0 it holds 300 frames.
    const qint64 start = std::max(low, cursor.next - BlockFrames);
    if (!fill(voice, slot, start, int(cursor.next - start)))
        return false;
    slot.endOfFile = false;
    cursor.next = skipHead(voice, start);
    return true;
}

bool ReadAhead::fill(Voice& voice, AudioBlock& slot, qint64 start, int frames)
{
    // Blocks that follow on from each other need no seek; backward ones do.
    if (!voice.decoderReady() || (voice.decoder.position() != start && !voice.decoder.seek(start))) {
        voice.cursor.done = true;
        return false;
    }
    const qint64 before = bytesOf(slot.samples);
    // Full size even for a short block, so a reused slot keeps its storage and adds nothing to the
    // count.
    slot.samples.resize(2 * size_t(BlockFrames));
    voice.bufferBytes.fetch_add(bytesOf(slot.samples) - before, std::memory_order_relaxed);
    slot.start = start;
    slot.frames = voice.decoder.read(slot.samples.data(), frames);
    slot.generation = voice.cursor.generation;
    slot.pass = voice.cursor.pass;
    return true;
}
