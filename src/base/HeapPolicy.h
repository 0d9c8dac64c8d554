#pragma once
// How the console asks the C library to hand out memory. Called once, first thing.
namespace HeapPolicy {

// Large buffers (a burst's queue, a sort's list of 100,000 rows) come from pages of
// their own and go back to the system when freed. Left to itself the C library raises
// that size after the first such buffer is freed, and the next burst's buffers land
// between the rows on the heap: a conference that once queued 16 MB would keep them.
void apply();

} // namespace HeapPolicy
