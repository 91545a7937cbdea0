#pragma once

namespace velto {

// The allocator keeps what a burst freed for the next one: freed memory at
// the top of the heap (up to 4 MiB) stays mapped, and blocks below 1 MiB
// come from the heap rather than from a mapping of their own. Without it,
// glibc hands the heap's top back after every few hundred kilobytes freed
// and maps it again on the next burst, so a thread that builds and drops
// such blocks in turn (the remote log's batches, the log lines) pays a page
// fault for every page each time.
// The heap is also shared by at most kAllocatorArenas arenas. glibc would
// give each new thread an arena of its own, up to eight per core, and every
// arena keeps what was freed in it: threads that come and go (gRPC's
// executor, the child-process thread, Qt's pool) left resident memory
// rising run after run although the memory in use stayed flat. The event
// loop does nearly all allocating; the other threads allocate little.
// Call once, first thing in main.
inline constexpr int kAllocatorArenas = 2;
void tuneAllocator();

} // namespace velto
