#pragma once

namespace quillwork {

// By default glibc gives every thread that allocates an arena of its own, and keeps the top of each such arena
// when its memory is freed: after a memorize, the threads that embedded its chunks would hold tens of megabytes the
// program no longer uses. With one arena for the whole process, releaseFreedMemory() can give every freed page
// back. Called once at start, before other threads allocate.
void allocateFromOneArena();

// Gives the pages of freed memory back to the system, so that the resident memory returns to what the program
// holds: called when a large piece of work, such as a save after a memorize, has ended.
void releaseFreedMemory();

} // namespace quillwork
