#include "base/FreedMemory.h"

#include <QThread>

#include <algorithm>
// Names the C library, so that the glibc check below can work.
#include <cstdlib>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillwork {

#if defined(__GLIBC__)
namespace {

// The sentence encoder's largest temporaries are 3 MiB: they must come from the arena, to be reused from chunk to
// chunk. Larger blocks are mapped on their own and go back to the system when freed.
constexpr int mappedFrom = 4 * 1024 * 1024;
// Each embedding thread of a memorize leaves up to about 16 MiB free at the top of the heap at a time (on 2, 4 and 8
// cores alike): the heap is shrunk on its own only past half again what all of them may leave.
constexpr qint64 topFreedPerThread = 24 * 1024 * 1024;

int topGivenBackFrom()
{
    return int(std::min<qint64>(topFreedPerThread * QThread::idealThreadCount(), std::numeric_limits<int>::max()));
}

} // namespace
#endif

void setUpAllocator()
{
#if defined(__GLIBC__)
    // By default glibc gives every thread that allocates an arena of its own, and malloc_trim() gives back the free
    // pages inside every arena but the top only of the first: after a memorize, the threads that embedded its chunks
    // would hold tens of megabytes the program no longer uses. One arena for the whole process lets the trim give
    // every freed page back.
    mallopt(M_ARENA_MAX, 1);
    // glibc's own thresholds follow the largest mapped block freed so far, and shrink the heap whenever its free top
    // passes twice that: in one arena the embedding threads free their matrices in an order that frees the top and
    // takes it again, so each memorize gave back and faulted in 100 to 250 MB, every shrink stalling the page faults
    // of all threads. Fixed thresholds leave the heap alone while the work runs; releaseFreedMemory() trims it once
    // the work has ended.
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, topGivenBackFrom());
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quillwork
