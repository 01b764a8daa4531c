#pragma once

// Work that may wait (files prepared ahead, memory handed back) runs below
// the GUI thread and the toolkit's painting helpers, which otherwise wait for
// a core behind it while fifty racks open.
namespace BackgroundPriority {

// The calling thread's nice value: what the scheduler gives a thread at 10
// against one at 0 is about a tenth.
constexpr int Niceness = 10;

// Lowers the calling thread once; later calls on the same thread do nothing.
void lowerCurrentThread();

} // namespace BackgroundPriority
