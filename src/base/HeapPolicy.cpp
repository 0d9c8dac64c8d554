#include "HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapPolicy {

void apply()
{
#if defined(__GLIBC__)
    // Set once, the size stays where it is put (and so does the trim threshold).
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
#endif
}

} // namespace HeapPolicy
