#pragma once

// Real-time scheduling for the threads that render audio, where the user's
// limits grant it (RLIMIT_RTPRIO, or the privilege to set it); otherwise the
// thread goes on at normal priority. A single system call that never blocks.
namespace RealtimePriority {

// FIFO priority asked for, below what sound servers take for themselves.
constexpr int Wanted = 10;

// Raises the calling thread once; later calls on the same thread do nothing.
void raiseCurrentThread();

} // namespace RealtimePriority
