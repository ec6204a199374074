// Memory for large blocks that are written once and kept, such as the decoded
// frames of a store. Blocks are carved one after another out of big regions
// that the kernel is asked to back with huge pages, so that touching fresh
// memory costs one fault per 2 MiB instead of one per 4 KiB page; where huge
// pages are not to be had, the regions work with ordinary pages.
//
// A region goes back to the system when the last of its blocks is freed;
// until then a freed block's bytes are not handed out again. While the heap is
// reusing (TReuse), an emptied region is kept instead and
// carved again, its pages already in place: a store loading one spin after
// another writes the new frames into the old ones' memory. The heap may be
// destroyed before its blocks: they keep their region. Allocating and freeing
// are safe from any thread (one lock for all heaps: a block may be freed on
// another thread than the one that carved it, and both are rare next to the
// work of filling a block).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TBlockHeap {
 public:
  // Regions of regionSize bytes (rounded up to 2 MiB); a block that does not
  // fit in one gets a region of its own.
  explicit TBlockHeap(std::size_t regionSize = std::size_t(32) << 20);
  ~TBlockHeap();
  TBlockHeap(const TBlockHeap&) = delete;
  TBlockHeap& operator=(const TBlockHeap&) = delete;

  // size bytes (at least 1), aligned to 64; nullptr when no memory is to be had.
  void* Allocate(std::size_t size);
  // A block from any heap's Allocate; nullptr is ignored.
  static void Free(void* block);

  // While one lives, the heap's regions emptied are kept for its next blocks;
  // when the last one goes, those not carved again go back to the system.
  class TReuse {
   public:
    explicit TReuse(TBlockHeap& heap);
    ~TReuse();
    TReuse(const TReuse&) = delete;
    TReuse& operator=(const TReuse&) = delete;

   private:
    TBlockHeap& FHeap;
  };

 private:
  struct TRegion;
  struct THome;
  TRegion* NewRegion(std::size_t size);
  // A kept region of `size` bytes, or a new one (the lock held).
  TRegion* NextRegion(std::size_t size);
  // The region whose last block was freed: kept by its heap when reusing,
  // released otherwise (the lock held).
  static void Emptied(TRegion* region);
  void ReleaseKept();
  // The block carved under the lock; nullptr when no memory is to be had.
  void* Carve(std::size_t size);

  std::size_t FRegionSize;
  TRegion* FCurrent = nullptr;  // where new blocks are carved; held while current
  // What the heap's regions know of it: the heap while it lives.
  std::shared_ptr<THome> FHome;
  int FReusing = 0;             // TReuse objects alive
  std::vector<TRegion*> FKept;  // emptied regions, each released by ReleaseKept at the latest
};
