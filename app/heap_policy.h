// How the program asks the C library to treat its large blocks.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Every frame shown takes a pixel block of about a megabyte and frees the one
// before; left to its defaults the C library hands such blocks back to the
// system and faults them in again, page by page, on every frame. Blocks up to
// 16 MiB come from the heap, and up to 64 MiB of free heap stays mapped.
inline void KeepFrameBlocksInHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
