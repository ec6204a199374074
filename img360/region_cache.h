// Decoded regions of frames, kept for as long as they fit a budget in bytes:
// turning back and forth while zoomed shows what was decoded before at once.
// The region used longest ago goes first. Regions are shared, so one shown
// stays whole while the cache drops it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "img360/region_decoder.h"
#include "platform/core/bitmap.h"

// Which region of which frame at which scale.
struct TRegionKey {
  int Frame = 0;
  int Eighths = 8;
  TRegionDecoder::TRegion Region;
  friend bool operator==(const TRegionKey&, const TRegionKey&) = default;
};

class TRegionCache {
 public:
  static constexpr std::int64_t kDefaultBudget = std::int64_t(256) << 20;

  explicit TRegionCache(std::int64_t budget = kDefaultBudget) : FBudget(budget) {}

  // The region kept under the key, now the most recently used; null when
  // none is.
  std::shared_ptr<const TBitmap> Find(const TRegionKey& key);
  // Keeps the region under the key (replacing one kept there), then drops
  // the least recently used ones until the budget holds. A region larger
  // than the whole budget is not kept.
  void Keep(const TRegionKey& key, std::shared_ptr<const TBitmap> region);
  // Drops every region (a new spin, a frame's file changed).
  void Clear();

  std::int64_t Budget() const { return FBudget; }
  void SetBudget(std::int64_t bytes);
  std::int64_t Held() const { return FHeld; }
  std::size_t Count() const { return FEntries.size(); }

 private:
  struct TEntry {
    TRegionKey Key;
    std::shared_ptr<const TBitmap> Region;
    std::int64_t Bytes = 0;
  };
  void Trim();

  std::int64_t FBudget;
  std::int64_t FHeld = 0;
  std::list<TEntry> FEntries;  // most recently used first
};

// The bytes a region's pixels take.
std::int64_t RegionBytes(const TBitmap& region);
