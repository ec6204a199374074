// Decoded regions kept within a budget in bytes, the least recently used
// dropped first.
#include <gtest/gtest.h>

#include "img360/region_cache.h"
#include "platform/core/exceptions.h"

namespace {

// A 24-bit region of width x height: rows of DIBStride bytes.
std::shared_ptr<const TBitmap> Region(int width, int height) {
  auto bitmap = std::make_shared<TBitmap>();
  // Rows are padded to a multiple of four bytes: 100 pixels take 300, 50 take 150 padded to 152.
  bitmap->NewImageForWriting(width, height, TPixelFormat::pf24bit, {});
  return bitmap;
}

// The key says 100 x 100 whatever bitmap is kept under it, so a narrower one can take the same
// key.
TRegionKey Key(int frame, int left = 0) { return {frame, 8, {left, 0, 100, 100}}; }

constexpr std::int64_t kRegionBytes = 300 * 100;  // 100 x 100 at 24 bits

TEST(RegionCache, KeepsWhatFitsAndDropsTheLeastRecentlyUsed) {
  TRegionCache cache(3 * kRegionBytes);
  cache.Keep(Key(0), Region(100, 100));
  cache.Keep(Key(1), Region(100, 100));
  cache.Keep(Key(2), Region(100, 100));
  EXPECT_EQ(cache.Held(), 3 * kRegionBytes);
  // Find counts as a use: from the oldest the order becomes 1, 2, 0, so keeping frame 3 drops
  // frame 1, not frame 0.
  ASSERT_NE(cache.Find(Key(0)), nullptr) << "frame 0 is now the most recently used";
  cache.Keep(Key(3), Region(100, 100));
  EXPECT_EQ(cache.Find(Key(1)), nullptr) << "frame 1 was used longest ago";
  EXPECT_NE(cache.Find(Key(0)), nullptr);
  EXPECT_NE(cache.Find(Key(2)), nullptr);
  EXPECT_NE(cache.Find(Key(3)), nullptr);
  EXPECT_EQ(cache.Held(), 3 * kRegionBytes);
}

TEST(RegionCache, AKeyIsTheFrameTheScaleAndTheRegion) {
  TRegionCache cache;
  cache.Keep(Key(0, 0), Region(100, 100));
  EXPECT_EQ(cache.Find(Key(0, 8)), nullptr);
  EXPECT_EQ(cache.Find({0, 4, {0, 0, 100, 100}}), nullptr);
  EXPECT_EQ(cache.Find(Key(1, 0)), nullptr);
  // Kept again under the same key: replaced, counted once.
  cache.Keep(Key(0, 0), Region(50, 100));
  EXPECT_EQ(cache.Count(), 1u);
  // Only the replacement counts: 15200 bytes, not 30000 + 15200.
  EXPECT_EQ(cache.Held(), 152 * 100);
  EXPECT_EQ(cache.Find(Key(0, 0))->Width(), 50);
}

TEST(RegionCache, ARegionLargerThanTheBudgetIsNotKeptAndASmallerBudgetTrims) {
  // One byte short: 29999 against the 30000 the region takes.
  TRegionCache cache(kRegionBytes - 1);
  cache.Keep(Key(0), Region(100, 100));
  EXPECT_EQ(cache.Count(), 0u);
  cache.SetBudget(4 * kRegionBytes);
  for (int frame = 0; frame < 4; ++frame) cache.Keep(Key(frame), Region(100, 100));
  // All four fit in 120000 bytes; cutting to 30000 drops frames 0, 1 and 2 at once, with no
  // further Keep.
  cache.SetBudget(kRegionBytes);
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_NE(cache.Find(Key(3)), nullptr);
  EXPECT_THROW(cache.SetBudget(-1), ERangeError);
}

TEST(RegionCache, ARegionShownOutlivesItsPlaceInTheCache) {
  TRegionCache cache(kRegionBytes);
  cache.Keep(Key(0), Region(100, 100));
  // This pointer shares ownership, so Clear gives up only the cache's reference and the bitmap
  // stays valid.
  std::shared_ptr<const TBitmap> shown = cache.Find(Key(0));
  cache.Clear();
  EXPECT_EQ(cache.Held(), 0);
  EXPECT_EQ(shown->Width(), 100);
}

}  // namespace
