// How the programs ask the C library to treat their large blocks.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Every frame shown takes a pixel block of about a megabyte and frees the one
// before; left to its defaults the C library hands such blocks back to the
// system and faults them in again, page by page, on every frame. Blocks up to
// 16 MiB come from the heap, and up to 64 MiB of free heap stays mapped.
// Larger ones (a camera's whole frame, decoded on each of many threads) are
// mapped for themselves and handed back when freed: left to the library's
// sliding threshold they stay in each thread's heap, a frame and more apiece.
inline void KeepFrameBlocksInHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
