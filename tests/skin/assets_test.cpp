// The committed assets as the program gets them: named resources with the
// sizes, pixel formats, palettes and shapes the windows are built for.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "platform/core/resources.h"
#include "platform/core/shape_record.h"
#include "platform/skin/skin_resources.h"
#include "resources/asset_names.h"

namespace {

// What a bitmap resource must be once loaded. A `colours` of 0 also skips the palette checks, so
// nothing is asserted about the palette of a true colour bitmap.
struct BitmapCase {
  const char* name;
  int width, height;
  TPixelFormat format;
  std::size_t colours;  // palette entries; 0 for true colour
};

const BitmapCase kBitmaps[] = {
    {assets::kMainSkin, 742, 550, TPixelFormat::pf24bit, 0},
    {assets::kGlyphCredits, 100, 25, TPixelFormat::pf24bit, 0},
    {assets::kGlyphMinimise, 100, 25, TPixelFormat::pf24bit, 0},
    {assets::kGlyphClose, 100, 25, TPixelFormat::pf24bit, 0},
    {assets::kGlyphManual, 100, 25, TPixelFormat::pf24bit, 0},
    {assets::kGlyphAuto, 100, 25, TPixelFormat::pf24bit, 0},
    {assets::kProgressCell, 16, 30, TPixelFormat::pf8bit, 255},
    {assets::kCreditsSkin, 300, 400, TPixelFormat::pf8bit, 255},
    {assets::kCreditsClose, 100, 25, TPixelFormat::pf8bit, 141},
    {assets::kCreditsCloseWide, 496, 27, TPixelFormat::pf8bit, 255},
};

TEST(Assets, BitmapsHaveTheirSizesFormatsAndPalettes) {
  for (const BitmapCase& c : kBitmaps) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    // A bitmap that fails to load ends the test here, since the checks below would only describe
    // an empty one.
    ASSERT_NO_THROW(LoadBitmapResource(b, c.name));
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);
    EXPECT_EQ(b.PixelFormat(), c.format);
    if (c.colours) {
      EXPECT_EQ(b.Palette().size(), c.colours);
      // The file itself says so too (colours used, at offset 46).
      EXPECT_EQ(ReadU32LE(FindResource(c.name), 46), c.colours);
    }
  }
}

// `bytes` and `rects` must change together: both records are 36 bytes plus 16 for each rectangle,
// as 1716 = 36 + 105 * 16 and 1076 = 36 + 65 * 16.
struct ShapeCase {
  const char* name;
  const char* skin;
  std::size_t bytes, rects;
  TRect bounds;
  std::vector<TRect> inside;  // controls that must lie wholly in the shape
};

const ShapeCase kShapes[] = {
    {assets::kMainShape,
     assets::kMainSkin,
     1716,
     105,
     {1, 0, 740, 538},
     {{79, 45, 719, 525},
      {644, 12, 669, 37},
      {674, 12, 699, 37},
      {704, 12, 729, 37},
      {45, 428, 70, 453},
      {45, 468, 70, 493}}},
    {assets::kCreditsShape,
     assets::kCreditsSkin,
     1076,
     65,
     {4, 7, 298, 398},
     {{265, 14, 290, 39}, {77, 371, 201, 398}}},
};

// The shape as one flag per pixel of its bounding rectangle.
class TShapeMask {
 public:
  // FBounds has to be set before FIn is filled, because Index reads it. Rectangles leave out their
  // right and bottom edges, may overlap without harm, and must lie within Bounds, as Index does
  // not check its arguments.
  explicit TShapeMask(const TWindowShape& s)
      : FBounds(s.Bounds), FIn(std::size_t(s.Bounds.Width() * s.Bounds.Height())) {
    for (const TRect& r : s.Rects)
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) FIn[Index(x, y)] = true;
  }
  // The bounds are tested first, so a point outside gives false and is never turned into an index.
  // The edge search relies on this when it asks for neighbours one pixel beyond the bounds.
  bool operator()(int x, int y) const { return FBounds.Contains(x, y) && FIn[Index(x, y)]; }

 private:
  // Row by row from the bounds' top left corner. With the main shape's bounds, 739 wide from x =
  // 1, the point (1, 0) is 0 and (1, 1) is 739.
  std::size_t Index(int x, int y) const { return std::size_t((y - FBounds.Top) * FBounds.Width() + x - FBounds.Left); }
  TRect FBounds;
  std::vector<bool> FIn;
};

TEST(Assets, ShapesFollowTheirSkinsAndHoldTheControls) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    auto record = FindResource(c.name);
    // The size is checked before the record is parsed, so a changed record is reported by its
    // length first.
    ASSERT_EQ(record.size(), c.bytes);
    const TWindowShape shape = ReadShapeRecord(record);
    const TShapeMask InShape(shape);
    EXPECT_EQ(shape.Rects.size(), c.rects);
    EXPECT_EQ(shape.Bounds, c.bounds);
    for (const TRect& r : c.inside)
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ASSERT_TRUE(InShape(x, y)) << x << "," << y;

    // The screen's root is black: no pixel at the shape's edge may be dark.
    TBitmap skin;
    LoadBitmapResource(skin, c.skin);
    // The shape's coordinates are used directly on the skin below, so its bounds must not reach
    // past the bitmap.
    EXPECT_LE(c.bounds.Right, skin.Width());
    EXPECT_LE(c.bounds.Bottom, skin.Height());
    int edge = 0;
    for (int y = c.bounds.Top; y < c.bounds.Bottom; ++y)
      for (int x = c.bounds.Left; x < c.bounds.Right; ++x) {
        if (!InShape(x, y)) continue;
        // A pixel with all four direct neighbours in the shape is interior and is passed over.
        // Diagonal neighbours do not count, so a pixel open only at a corner is not an edge.
        if (InShape(x - 1, y) && InShape(x + 1, y) && InShape(x, y - 1) && InShape(x, y + 1)) continue;
        ++edge;
        const TColor p = skin.Pixel(x, y);
        // The brightest channel decides, so a strong colour passes as well as a light grey: (0, 0,
        // 200) is accepted, (90, 90, 90) is not.
        ASSERT_GE(std::max({RedOf(p), GreenOf(p), BlueOf(p)}), 100) << "edge pixel " << x << "," << y;
      }
    // Without this, a mask that came out empty would pass, having no edge pixel to test.
    EXPECT_GT(edge, 1000);
  }
}

// Each cell's bottom-left colour is its transparent colour: it must not be
// the colour of the button's face, and the face must differ by state.
TEST(Assets, GlyphCellsHaveATransparentCornerAndDistinctStates) {
  struct Strip {
    const char* name;
    int cellWidth;
  };
  // Only the first element names its type, which is enough for the list's type to be deduced. The
  // widths are a quarter of each strip: 100 / 4 = 25 and 496 / 4 = 124.
  for (Strip s : {Strip{assets::kGlyphCredits, 25},
                  {assets::kGlyphMinimise, 25},
                  {assets::kGlyphClose, 25},
                  {assets::kGlyphManual, 25},
                  {assets::kGlyphAuto, 25},
                  {assets::kCreditsClose, 25},
                  {assets::kCreditsCloseWide, 124}}) {
    SCOPED_TRACE(s.name);
    TBitmap b;
    LoadBitmapResource(b, s.name);
    const int h = b.Height();
    std::vector<TColor> faces;
    for (int cell = 0; cell < 4; ++cell) {
      const int x0 = cell * s.cellWidth;
      const TColor key = b.Pixel(x0, h - 1);
      // The other three corners must match the bottom left one, or they would be drawn as opaque
      // specks round the button.
      for (auto [x, y] : {std::pair{0, 0}, {s.cellWidth - 1, 0}, {s.cellWidth - 1, h - 1}})
        EXPECT_EQ(b.Pixel(x0 + x, y), key) << "corner of cell " << cell;
      int opaque = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < s.cellWidth; ++x) opaque += b.Pixel(x0 + x, y) != key;
      // More than eight tenths of the cell must differ from the key: for a cell of 25 x 25, over
      // 500 of its 625 pixels.
      EXPECT_GT(opaque, s.cellWidth * h * 8 / 10) << "cell " << cell;
      faces.push_back(b.Pixel(x0 + 3, h / 2));
    }
    // Compares every pair of the four states once, by the colour sampled near each cell's left
    // side at half height.
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) EXPECT_NE(faces[std::size_t(i)], faces[std::size_t(j)]) << i << " " << j;
  }
}

// Qt's own reader of the icon and cursor formats serves as the reference.
QImageReader Reader(std::span<const std::uint8_t> bytes, QBuffer& buffer, QByteArray& data, const char* format) {
  // The bytes are copied into `data`, but the buffer only points at `data` and the reader only at
  // the buffer. The caller therefore owns both and must keep them alive until it has finished
  // reading.
  data = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  buffer.setBuffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer, format);
}

TEST(Assets, HandCursorsAreOneBitWithTheirHotSpots) {
  struct Case {
    const char* name;
    int hotX, hotY;
  };
  for (Case c : {Case{assets::kOpenHandCursor, 15, 15}, Case{assets::kClosedHandCursor, 0, 0}}) {
    SCOPED_TRACE(c.name);
    auto bytes = FindResource(c.name);
    // The file's header and its one directory entry take 6 + 16 = 22 bytes, and the bitmap header
    // after them 40. The fixed offsets read below all lie within that length.
    ASSERT_GE(bytes.size(), 22u + 40u);
    EXPECT_EQ(ReadU16LE(bytes, 2), 2u);  // a cursor file
    EXPECT_EQ(ReadU16LE(bytes, 4), 1u);
    // The hot spot is checked twice: here in the raw directory entry, and below as ReadCursorFile
    // returns it, so a fault in the file can be told from one in the parser.
    EXPECT_EQ(ReadU16LE(bytes, 10), std::uint32_t(c.hotX));
    EXPECT_EQ(ReadU16LE(bytes, 12), std::uint32_t(c.hotY));
    EXPECT_EQ(ReadU16LE(bytes, 22 + 14), 1u);  // bits per pixel
    const TCursorImage ours = ReadCursorFile(bytes);
    EXPECT_EQ(ours.HotX, c.hotX);
    EXPECT_EQ(ours.HotY, c.hotY);
    QBuffer buffer;
    QByteArray data;
    QImageReader reader = Reader(bytes, buffer, data, "cur");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32));
    int white = 0, black = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const QRgb p = image.pixel(x, y);
        // Transparent pixels are left out, so the two counts cover only what is drawn.
        if (qAlpha(p) == 0) continue;
        (qGray(p) > 128 ? white : black)++;
      }
    EXPECT_GT(white, 150);  // a hand, not a speck
    EXPECT_GT(black, 40);   // with an outline that shows on light ground
  }
  QBuffer buffer;
  QByteArray data;
  const QImage open = Reader(FindResource(assets::kOpenHandCursor), buffer, data, "cur").read();
  EXPECT_GT(qAlpha(open.pixel(15, 15)), 0) << "the hot spot is on the hand";
}

TEST(Assets, IconHoldsSixteenAndThirtyTwoPixelsInSixteenAndTwoHundredFiftySixColours) {
  auto bytes = FindResource(assets::kProgramIcon);
  ASSERT_GE(bytes.size(), 6u + 4 * 16);
  EXPECT_EQ(ReadU16LE(bytes, 2), 1u);
  ASSERT_EQ(ReadU16LE(bytes, 4), 4u);
  std::vector<std::pair<int, int>> entries;  // size, bits
  // Directory entries are 16 bytes each after a 6 byte header, with the width in the first byte
  // and the bits per pixel 6 bytes on. The second entry starts at 22 and has its bits at 28.
  for (std::size_t i = 0; i < 4; ++i) entries.emplace_back(bytes[6 + 16 * i], int(ReadU16LE(bytes, 6 + 16 * i + 6)));
  EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{16, 4}, {32, 4}, {16, 8}, {32, 8}}));

  QBuffer buffer;
  QByteArray data;
  QImageReader reader = Reader(bytes, buffer, data, "ico");
  std::vector<int> sizes;
  // The first image is read before any jump, and the loop ends when the reader has no further
  // image. Sorting the widths afterwards leaves the order Qt gives them in out of the comparison.
  do {
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    sizes.push_back(image.width());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "round icon, clear corners";
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
  } while (reader.jumpToNextImage());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 16, 32, 32}));
}

TEST(Assets, AMissingResourceIsNamed) {
  TBitmap b;
  try {
    LoadBitmapResource(b, "NO_SUCH_SKIN");
    // Reached only if nothing was thrown: a missing resource must raise an exception, not leave
    // the bitmap empty.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Resource NO_SUCH_SKIN not found");
  }
}

}  // namespace
