#pragma once

namespace velto {

// The allocator keeps what a burst freed for the next one: freed memory at
// the top of the heap (up to 4 MiB) stays mapped, and blocks below 1 MiB
// come from the heap rather than from a mapping of their own. Without it,
// glibc hands the heap's top back after every few hundred kilobytes freed
// and maps it again on the next burst, so a thread that builds and drops
// such blocks in turn (the remote log's batches, the log lines) pays a page
// fault for every page each time. Call once, first thing in main.
void tuneAllocator();

} // namespace velto
