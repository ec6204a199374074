/*
 * Tests the screen's table of cursors by index and the loading of cursors from resources. Two
 * resources are registered when the program starts, one usable and one broken, and the tests load
 * them by name. A loaded handle is put in the table under an index, and the resulting QCursor is
 * checked for shape, hot spot and single pixels.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>

#include "platform/core/resources.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "tests/support/cursor_files.h"

namespace {

const std::vector<std::uint8_t> kStandIn = StandInCursorFile(15, 15);
// Takes pointers into the vector above, which must therefore be declared first and stay unchanged.
const TResourceRegistration kStandInResource("UITESTCURSOR", kStandIn.data(), kStandIn.data() + kStandIn.size());
const std::vector<std::uint8_t> kBroken = {0, 0, 2, 0, 1, 0, 32, 32};
const TResourceRegistration kBrokenResource("UITESTBROKENCURSOR", kBroken.data(), kBroken.data() + kBroken.size());

TEST(ScreenCursors, TableOfIndices) {
  TScreen& screen = *Screen;
  EXPECT_EQ(screen.Cursors(crDefault).shape(), Qt::ArrowCursor);
  EXPECT_EQ(screen.Cursors(crNone).shape(), Qt::BlankCursor);
  // An index with nothing registered falls back to the arrow.
  EXPECT_EQ(screen.Cursors(42).shape(), Qt::ArrowCursor);  // unregistered

  TCursorHandle handle = LoadCursorResource("UITESTCURSOR");
  ASSERT_TRUE(handle);
  screen.SetCursors(42, handle);
  QCursor cursor = screen.Cursors(42);
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.hotSpot(), QPoint(15, 15));
  // Inside the square: opaque; black border, white inside. Outside: transparent.
  QImage mask = cursor.mask().toImage();
  QImage bits = cursor.bitmap().toImage();
  // In the mask 1 is opaque and 0 transparent; in the bitmap 1 is black and 0 white.
  EXPECT_EQ(mask.pixelIndex(16, 16), 1);
  EXPECT_EQ(mask.pixelIndex(2, 2), 0);
  EXPECT_EQ(bits.pixelIndex(8, 12), 1);   // black
  EXPECT_EQ(bits.pixelIndex(16, 16), 0);  // white

  // A null handle unregisters the index: the arrow again.
  screen.SetCursors(42, LoadCursorResource("NO SUCH CURSOR"));
  // This also leaves index 42 free for other tests, as Screen is shared.
  EXPECT_FALSE(screen.Registered(42));
  EXPECT_EQ(screen.Cursors(42).shape(), Qt::ArrowCursor);
}

TEST(ScreenCursors, MissingAndBrokenResourcesGiveNullHandles) {
  EXPECT_FALSE(LoadCursorResource("NO SUCH CURSOR"));
  EXPECT_FALSE(LoadCursorResource("UITESTBROKENCURSOR"));
}

TEST(ScreenCursors, ScreenSize) {
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
}

}  // namespace
