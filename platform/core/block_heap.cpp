#include "platform/core/block_heap.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kAlign = 64;  // blocks and their headers
constexpr std::uintptr_t kPage = 4096;
// Faults the pages of a range in, writable, as if written (Linux 5.14).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

// Guards every region's counts and every heap's current region.
std::mutex& HeapLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

struct TBlockHeap::THome {
  TBlockHeap* Heap = nullptr;  // null once the heap is gone
};

// Lives in the first bytes of its own mapping.
struct TBlockHeap::TRegion {
  std::size_t Size = 0;         // of the mapping
  std::size_t Used = 0;         // bytes carved, header included
  std::size_t Live = 0;         // blocks not yet freed
  TBlockHeap* Owner = nullptr;  // the heap carving from it, if any
  std::shared_ptr<THome> Home;  // of the heap that made it

  // Empty again, as if new, its pages kept.
  void Reset() {
    Used = FirstUsed();
    Live = 0;
    Owner = nullptr;
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<std::uint8_t*>(this) + Used, Size - Used);
  }
  static std::size_t FirstUsed() { return RoundUp(sizeof(TRegion), kAlign); }

  void Release() {
    std::size_t size = Size;
    ASAN_UNPOISON_MEMORY_REGION(this, size);
    this->~TRegion();
    ::munmap(this, size);
  }
};

namespace {

// In front of every block: the region it was carved from.
struct alignas(kAlign) TBlockHeader {
  void* Region;
  std::size_t Size;
};
static_assert(sizeof(TBlockHeader) == kAlign);

}  // namespace

TBlockHeap::TBlockHeap(std::size_t regionSize)
    : FRegionSize(RoundUp(regionSize ? regionSize : 1, kHugePage)), FHome(std::make_shared<THome>(THome{this})) {}

TBlockHeap::~TBlockHeap() {
  std::lock_guard guard(HeapLock());
  FHome->Heap = nullptr;
  FReusing = 0;
  ReleaseKept();
  if (!FCurrent) return;
  FCurrent->Owner = nullptr;
  if (FCurrent->Live == 0) FCurrent->Release();
}

TBlockHeap::TReuse::TReuse(TBlockHeap& heap) : FHeap(heap) {
  std::lock_guard guard(HeapLock());
  ++FHeap.FReusing;
}

TBlockHeap::TReuse::~TReuse() {
  std::lock_guard guard(HeapLock());
  if (--FHeap.FReusing == 0) FHeap.ReleaseKept();
}

void TBlockHeap::ReleaseKept() {
  for (TRegion* region : FKept) region->Release();
  FKept.clear();
}

void TBlockHeap::Emptied(TRegion* region) {
  if (region->Owner) region->Owner->FCurrent = nullptr;
  TBlockHeap* heap = region->Home ? region->Home->Heap : nullptr;
  if (heap && heap->FReusing > 0) {
    try {
      heap->FKept.push_back(region);
      region->Reset();
      return;
    } catch (const std::bad_alloc&) {
      // Not kept: released as without reuse.
    }
  }
  region->Release();
}

TBlockHeap::TRegion* TBlockHeap::NextRegion(std::size_t size) {
  // Frames of one camera come in one size: a kept region of exactly the size
  // wanted, so that none is used for less than it holds.
  const auto kept = std::find_if(FKept.rbegin(), FKept.rend(), [&](const TRegion* r) { return r->Size == size; });
  if (kept != FKept.rend()) {
    TRegion* region = *kept;
    FKept.erase(std::next(kept).base());
    return region;
  }
  TRegion* region = NewRegion(size);
  if (region) region->Home = FHome;
  return region;
}

TBlockHeap::TRegion* TBlockHeap::NewRegion(std::size_t size) {
  // Huge pages need 2 MiB alignment: map a little more and cut to it.
  void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (start + kHugePage > aligned) ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
  void* base = reinterpret_cast<void*>(aligned);
  ::madvise(base, size, MADV_HUGEPAGE);  // only a wish: without it the pages are ordinary ones

  auto* region = new (base) TRegion;
  region->Size = size;
  region->Used = TRegion::FirstUsed();
  ASAN_POISON_MEMORY_REGION(static_cast<std::uint8_t*>(base) + region->Used, size - region->Used);
  return region;
}

void* TBlockHeap::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > SIZE_MAX / 2) return nullptr;
  void* block = Carve(size);
  if (block) {
    // The block is about to be written whole: its pages are put in place in
    // one call rather than one fault each, which costs most where huge pages
    // are not to be had (and under a hypervisor). Only a wish: older kernels
    // refuse it, and the pages then fault in as they are written.
    const auto first = reinterpret_cast<std::uintptr_t>(block) / kPage * kPage;
    const std::uintptr_t end = RoundUp(reinterpret_cast<std::uintptr_t>(block) + size, kPage);
    ::madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
  }
  return block;
}

void* TBlockHeap::Carve(std::size_t size) {
  std::lock_guard guard(HeapLock());
  const std::size_t need = sizeof(TBlockHeader) + RoundUp(size, kAlign);
  TRegion* region = FCurrent;
  if (!region || need > region->Size - region->Used) {
    const std::size_t own = RoundUp(sizeof(TRegion), kAlign) + need;
    if (own > FRegionSize) {
      region = NextRegion(RoundUp(own, kHugePage));  // a block of its own
      if (!region) return nullptr;
    } else {
      region = NextRegion(FRegionSize);
      if (!region) return nullptr;
      if (FCurrent) {
        FCurrent->Owner = nullptr;
        if (FCurrent->Live == 0) Emptied(FCurrent);
      }
      FCurrent = region;
      region->Owner = this;
    }
  }
  auto* at = reinterpret_cast<std::uint8_t*>(region) + region->Used;
  region->Used += need;
  ++region->Live;
  ASAN_UNPOISON_MEMORY_REGION(at, sizeof(TBlockHeader) + size);
  new (at) TBlockHeader{region, size};
  return at + sizeof(TBlockHeader);
}

void TBlockHeap::Free(void* block) {
  if (!block) return;
  auto* header = reinterpret_cast<TBlockHeader*>(static_cast<std::uint8_t*>(block) - sizeof(TBlockHeader));
  std::lock_guard guard(HeapLock());
  auto* region = static_cast<TRegion*>(header->Region);
  ASAN_POISON_MEMORY_REGION(header, sizeof(TBlockHeader) + header->Size);
  if (--region->Live > 0) return;
  // The last block of the region: its memory goes back (or is kept by a
  // heap reusing), also while it is current, so that nothing freed lingers.
  Emptied(region);
}
