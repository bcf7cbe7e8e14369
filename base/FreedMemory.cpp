#include "base/FreedMemory.h"

// Names the C library, so that the glibc check below can work.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillwork {

void allocateFromOneArena()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quillwork
