/*
 * Keeps decoded regions in a list ordered by last use, with FHeld as the sum of the entries'
 * Bytes. Find and Keep put a region at the front and Trim drops from the back.
 */
#include "img360/region_cache.h"

#include <algorithm>

#include "platform/core/exceptions.h"

std::int64_t RegionBytes(const TBitmap& region) {
  return DIBStride(region.Width(), BitsPerPixel(region.PixelFormat())) * region.Height();
}

std::shared_ptr<const TBitmap> TRegionCache::Find(const TRegionKey& key) {
  auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Key == key; });
  if (found == FEntries.end()) return nullptr;
  // Splicing relinks the node without copying it, so `found` stays valid for the return.
  FEntries.splice(FEntries.begin(), FEntries, found);
  return found->Region;
}

void TRegionCache::Keep(const TRegionKey& key, std::shared_ptr<const TBitmap> region) {
  auto old = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Key == key; });
  if (old != FEntries.end()) {
    FHeld -= old->Bytes;
    FEntries.erase(old);
  }
  if (!region) return;
  const std::int64_t bytes = RegionBytes(*region);
  // Pushed in regardless, an oversized region would make Trim empty the whole cache, itself last.
  if (bytes > FBudget) return;
  FEntries.push_front({key, std::move(region), bytes});
  FHeld += bytes;
  Trim();
}

void TRegionCache::Clear() {
  FEntries.clear();
  FHeld = 0;
}

void TRegionCache::SetBudget(std::int64_t bytes) {
  if (bytes < 0) throw ERangeError();
  FBudget = bytes;
  Trim();
}

void TRegionCache::Trim() {
  while (FHeld > FBudget && !FEntries.empty()) {
    FHeld -= FEntries.back().Bytes;
    FEntries.pop_back();
  }
}
