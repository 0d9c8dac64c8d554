#pragma once
// How the console asks the C library to hand out memory. Called once, first thing.
namespace HeapPolicy {

// Buffers of megabytes (a burst's queue) come from pages of their own and go back to
// the system when freed. Left to itself the C library raises that size after the first
// such buffer is freed, and the next burst's buffer lands between the rows on the heap:
// a console that once queued 16 MB would keep them. Smaller buffers stay on the heap,
// where the next one reuses them without asking the system for fresh pages.
void apply();

} // namespace HeapPolicy
