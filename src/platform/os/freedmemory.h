#pragma once

// Hands the memory this process has freed back to the system, from the heap
// of every thread, where the allocator would otherwise keep it resident.
void ReleaseFreedMemory();
