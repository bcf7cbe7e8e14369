#pragma once

namespace quillwork {

// Sets the C library's allocator up so that releaseFreedMemory() can give every freed page back without slowing the
// work that frees them. Called once at start, before other threads allocate.
void setUpAllocator();

// Gives the pages of freed memory back to the system, so that the resident memory returns to what the program
// holds: called when a large piece of work, such as a save after a memorize, has ended.
void releaseFreedMemory();

} // namespace quillwork
