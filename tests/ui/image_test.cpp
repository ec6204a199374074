/*
 * Checks how bitmaps reach the screen: the conversion of a bitmap to a QImage, the direct drawing
 * of a bitmap through a painter, and the image control on a form. The first two groups take
 * bitmap.Pixel as the reference and compare every pixel with it. The control tests share a fixture
 * with one form and one TImage: they set a picture, grab the form into a QImage and look at single
 * pixels in form coordinates.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QPainter>

#include "platform/core/bitmap.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/image.h"
#include "platform/ui/qt_bitmap.h"
#include "tests/support/ui_support.h"

namespace {

// The form's colour in the control tests. No picture here uses it, so a pixel of this colour shows
// the form and not the image.
constexpr TColor kBack = RGBColor(0, 128, 0);

// A 4 x 2 bitmap of distinct colours in the given format.
std::unique_ptr<TBitmap> Sample(TPixelFormat format) {
  auto result = std::make_unique<TBitmap>();
  TBitmap& bitmap = *result;
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(4, 2);
  // The palette holds the very colours the loop below sets, written blue, green, red, so each
  // pixel has an exact entry: pixel (2, 1) is number 6, with red 7, green 6 and blue 180.
  if (format == TPixelFormat::pf8bit) {
    std::vector<TRGBQuad> palette(8);
    for (int i = 0; i < 8; ++i) palette[std::size_t(i)] = TRGBQuad{std::uint8_t(i * 30), std::uint8_t(i), 7, 0};
    bitmap.SetPalette(palette);
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      bitmap.Canvas().SetPixel(x, y, RGBColor(7, std::uint8_t(y * 4 + x), std::uint8_t((y * 4 + x) * 30)));
  return result;
}

TEST(BitmapToQImage, EveryPixelFormatTopRowFirst) {
  for (TPixelFormat format :
       {TPixelFormat::pf8bit, TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    auto sample = Sample(format);
    TBitmap& bitmap = *sample;
    QImage image = BitmapToQImage(bitmap);
    ASSERT_EQ(image.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // The expected colour is read back from the bitmap and not computed again, because 16 bits
        // cannot hold every colour that Sample sets.
        QRgb c = image.pixel(x, y);
        EXPECT_EQ(RGBColor(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))), bitmap.Pixel(x, y))
            << BitsPerPixel(format) << " bits at " << x << "," << y;
      }
    QImage part = BitmapToQImage(bitmap, TRect{2, 1, 10, 10});  // clipped to the bitmap
    ASSERT_EQ(part.size(), QSize(2, 1));
    EXPECT_EQ(part.pixel(0, 0), image.pixel(2, 1));
  }
}

TEST(BitmapToQImage, EveryRowWidthOfTheFastPaths) {
  // Widths around the 4- and 8-pixel steps, and parts that start inside a row.
  for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit})
    for (int width = 1; width <= 35; ++width) {
      TBitmap bitmap;
      bitmap.SetPixelFormat(format);
      bitmap.SetSize(width, 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
          bitmap.Canvas().SetPixel(x, y,
                                   RGBColor(std::uint8_t(x * 11 + y), std::uint8_t(200 - x), std::uint8_t(x * y * 7)));
      for (int left : {0, 1, 2}) {
        // A left edge at or past the width leaves no pixels to convert.
        if (left >= width) continue;
        QImage image = BitmapToQImage(bitmap, TRect{left, 0, width, 3});
        ASSERT_EQ(image.size(), QSize(width - left, 3));
        for (int y = 0; y < 3; ++y)
          for (int x = left; x < width; ++x)
            ASSERT_EQ(image.pixel(x - left, y),
                      qRgb(RedOf(bitmap.Pixel(x, y)), GreenOf(bitmap.Pixel(x, y)), BlueOf(bitmap.Pixel(x, y))))
                << BitsPerPixel(format) << " bits, width " << width << ", at " << x << "," << y;
      }
    }
}

// The source rectangle leaves out column 0, and the offset -1 is added to the translation, so
// bitmap pixel (1, 0) lands on device pixel 3 - 1 + 1 = 3, in row 2.
TEST(DrawBitmapDirect, WritesOnlyInsideTheClipAtTheTranslation) {
  auto sample = Sample(TPixelFormat::pf24bit);  // 4 x 2
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage target(10, 6, format);
    // Black equals the TColor 0 expected below wherever nothing may be drawn.
    target.fill(Qt::black);
    {
      QPainter painter(&target);
      painter.translate(3, 2);
      painter.setClipRect(0, 0, 3, 5);  // device 3..5, 2..6
      ASSERT_TRUE(DrawBitmapDirect(painter, *sample, TRect{1, 0, 4, 2}, -1, 0));
    }
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        // Bitmap pixel (px, py) lands at (2 + px, 2 + py); only px 1..3 drawn, and x 3..5 allowed.
        int px = x - 2, py = y - 2;
        bool drawn = px >= 1 && px <= 3 && py >= 0 && py <= 1 && x >= 3 && x <= 5;
        TColor c = drawn ? sample->Pixel(px, py) : 0;
        // qRgb gives full alpha, so in the premultiplied format this also requires the drawn
        // pixels to be opaque.
        EXPECT_EQ(target.pixel(x, y), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
      }
  }
  // A clip of several rectangles: each is filled, nothing between them.
  QImage banded(10, 6, QImage::Format_RGB32);
  banded.fill(Qt::black);
  {
    QPainter painter(&banded);
    // Only (0, 0), (1, 0) and (3, 1) may change. Filling the bounding box of the region would also
    // change (2, 0) and the start of row 1.
    painter.setClipRegion(QRegion(0, 0, 2, 1) + QRegion(3, 1, 1, 1));
    ASSERT_TRUE(DrawBitmapDirect(painter, *sample, TRect{0, 0, 4, 2}, 0, 0));
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      bool drawn = (y == 0 && x < 2) || (y == 1 && x == 3);
      TColor c = drawn ? sample->Pixel(x, y) : 0;
      EXPECT_EQ(banded.pixel(x, y), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
    }
  // Anything else is left to the painter's own drawing.
  QImage scaled(10, 6, QImage::Format_RGB32);
  QPainter painter(&scaled);
  // A scaled painter and an indexed image both make the function return false, which tells the
  // caller that the drawing is still to be done.
  painter.scale(2, 2);
  EXPECT_FALSE(DrawBitmapDirect(painter, *sample, TRect{0, 0, 4, 2}, 0, 0));
  painter.end();
  QImage indexed(10, 6, QImage::Format_Indexed8);
  QPainter other(&indexed);
  EXPECT_FALSE(DrawBitmapDirect(other, *sample, TRect{0, 0, 4, 2}, 0, 0));
}

// A green form with a 20 x 10 image at (10, 5), which therefore covers x 10..29 and y 5..14 of the
// form. The form is a member with an initializer, so it exists before the constructor body hands
// it to the image as owner.
struct ImageFixture : ::testing::Test {
  ImageFixture() {
    form->SetBounds(0, 0, 60, 40);
    form->SetColor(kBack);
    image = new TImage(form.get());
    image->SetBounds(10, 5, 20, 10);
    image->SetParent(form.get());
    form->Show();
  }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TImage* image;
};

TEST_F(ImageFixture, PaintsAtTheTopLeftAtNaturalSizeClipped) {
  TBitmap big;
  big.SetPixelFormat(TPixelFormat::pf24bit);
  big.SetSize(30, 30);
  big.Canvas().FillRect(TRect{0, 0, 30, 30}, RGBColor(200, 0, 0));
  big.Canvas().SetPixel(0, 0, RGBColor(0, 0, 200));
  // The last pixel that still fits: (19, 9) in the bitmap is (29, 14) on the form.
  big.Canvas().SetPixel(19, 9, RGBColor(0, 200, 200));
  image->Picture().SetGraphic(&big);
  QImage shot = GrabForm(*form);
  EXPECT_EQ(ColorAt(shot, 10, 5), RGBColor(0, 0, 200));
  EXPECT_EQ(ColorAt(shot, 29, 14), RGBColor(0, 200, 200));
  EXPECT_EQ(ColorAt(shot, 30, 14), kBack);  // clipped at the control's edge
  EXPECT_EQ(ColorAt(shot, 29, 15), kBack);
}

TEST_F(ImageFixture, StretchAndCenter) {
  auto sample = Sample(TPixelFormat::pf24bit);  // 4 x 2
  TBitmap& small = *sample;
  image->Picture().SetGraphic(&small);
  QImage shot = GrabForm(*form);
  EXPECT_EQ(ColorAt(shot, 13, 6), small.Pixel(3, 1));
  EXPECT_EQ(ColorAt(shot, 14, 6), kBack);  // the rest of the control shows what is under it

  image->SetCenter(true);  // 20 x 10 control: offset 8, 4
  shot = GrabForm(*form);
  // (20 - 4) / 2 = 8 and (10 - 2) / 2 = 4, added to the control's corner (10, 5), give (18, 9).
  EXPECT_EQ(ColorAt(shot, 18, 9), small.Pixel(0, 0));
  EXPECT_EQ(ColorAt(shot, 10, 5), kBack);

  // Center is still on here, yet the stretched picture fills the control from its corner.
  image->SetStretch(true);  // each pixel 5 x 5
  shot = GrabForm(*form);
  EXPECT_EQ(ColorAt(shot, 10, 5), small.Pixel(0, 0));
  EXPECT_EQ(ColorAt(shot, 29, 14), small.Pixel(3, 1));
  // (24 - 10) / 5 = 2 and (9 - 5) / 5 = 0, rounded down, so this is the last device pixel of
  // bitmap pixel (2, 0).
  EXPECT_EQ(ColorAt(shot, 24, 9), small.Pixel(2, 0));
}

TEST_F(ImageFixture, CanvasGivesAnEmptyPictureABitmapOfTheControlsSize) {
  // Asking for the canvas is what creates the bitmap, so this call must come before the picture is
  // looked at.
  TCanvas& canvas = image->Canvas();
  ASSERT_NE(dynamic_cast<TBitmap*>(image->Picture().Graphic()), nullptr);
  EXPECT_EQ(image->Picture().Width(), 20);
  EXPECT_EQ(image->Picture().Height(), 10);
  TBitmap dot;
  dot.SetSize(1, 1);
  dot.Canvas().SetPixel(0, 0, RGBColor(9, 9, 9));
  canvas.Draw(3, 4, dot);
  EXPECT_EQ(ColorAt(GrabForm(*form), 13, 9), RGBColor(9, 9, 9));
}

TEST_F(ImageFixture, AutoSizeTakesThePicturesSize) {
  image->SetAutoSize(true);
  TBitmap cell;
  // Narrower but taller than the control's 20 x 10, so both sides have to change.
  cell.SetSize(16, 30);
  image->Picture().SetGraphic(&cell);
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 30);
}

}  // namespace
