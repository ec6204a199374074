// Draws the program's skins, glyph strips, window shapes, cursors and icon and
// writes them into the source tree, where they are committed:
//   kelvaro-assetgen <source folder> [--preview <folder>]
// With --preview it also writes PNG pictures of each asset and of both
// windows put together, for looking at.
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/shape_record.h"
#include "platform/core/streams.h"
#include "tools/assetgen/cursors.h"
#include "tools/assetgen/desktop_icons.h"
#include "tools/assetgen/glyphs.h"
#include "tools/assetgen/raster.h"
#include "tools/assetgen/shapes.h"
#include "tools/assetgen/skins.h"
#include "tools/assetgen/style.h"

namespace fs = std::filesystem;

namespace {

// One button of the main window. File and Symbol decide what main writes; At, the top-left corner
// of the cell in the window, is read only by Preview, so changing it moves the button in the
// pictures and leaves the assets as they are.
struct Glyph {
  const char* File;
  TSymbol Symbol;
  QPoint At;
};
const Glyph kMainGlyphs[] = {{"glyph_credits.bmp", TSymbol::Info, {644, 12}},
                             {"glyph_minimise.bmp", TSymbol::Minimise, {674, 12}},
                             {"glyph_close.bmp", TSymbol::Close, {704, 12}},
                             {"glyph_manual.bmp", TSymbol::Hand, {45, 428}},
                             {"glyph_auto.bmp", TSymbol::Turn, {45, 468}}};

// A committed bitmap read back through the class library, as the program will.
QImage ReadBack(const fs::path& file) {
  TBitmap bitmap;
  TFileStream stream(file.string(), TFileMode::fmOpenRead);
  bitmap.LoadFromStream(stream);
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const TColor c = bitmap.Pixel(x, y);
      // The colour is taken apart and rebuilt channel by channel, so the byte order of TColor need
      // not match that of QRgb.
      image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  return image;
}

// The strip's first cell over the window, its bottom-left colour showing what is under it.
void DrawCell(QImage& window, const QImage& strip, int cellWidth, QPoint at) {
  // The key is read from the strip itself instead of from style::kKey, so this works with whatever
  // colour the saved file holds there.
  const QRgb key = strip.pixel(0, strip.height() - 1);
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < cellWidth; ++x)
      if (strip.pixel(x, y) != key) window.setPixel(at.x() + x, at.y() + y, strip.pixel(x, y));
}

// The window as the screen would show it: outside the shape the black root.
QImage Window(const fs::path& skin, const fs::path& shape, QSize size) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::black);
  // The bytes are copied into a vector because the stream that owns them ends with the lambda.
  const std::vector<std::uint8_t> record = [&] {
    TMemoryStream m;
    m.LoadFromFile(shape.string());
    return std::vector<std::uint8_t>(m.Memory(), m.Memory() + m.Size());
  }();
  QRegion region;
  for (const TRect& r : ReadShapeRecord(record).Rects) region += QRect(r.Left, r.Top, r.Width(), r.Height());
  QPainter p(&out);
  // The clip must be set before the skin is drawn; pixels outside the region then keep the black
  // fill.
  p.setClipRegion(region);
  p.drawImage(0, 0, ReadBack(skin));
  return out;
}

QString Png(const fs::path& dir, const std::string& name) { return QString::fromStdString((dir / name).string()); }

void Preview(const fs::path& assets, const fs::path& resources, const fs::path& dir) {
  fs::create_directories(dir);
  QImage main = Window(assets / "main_skin.bmp", assets / "main_shape.bin", QSize(746, 548));
  // 25 is the cell size main passes to GlyphStrip; a change there has to be made here too.
  for (const Glyph& g : kMainGlyphs) DrawCell(main, ReadBack(assets / g.File), 25, g.At);
  {
    QPainter p(&main);
    // Cells 16 wide at steps of 16 join without gaps: the first starts at 111, the twelfth at 287
    // and ends at 303.
    for (int i = 1; i <= 12; ++i) p.drawImage(111 + 16 * (i - 1), 451, ReadBack(assets / "progress_cell.bmp"));
  }
  main.save(Png(dir, "main_window.png"));
  QImage details(640, 480, QImage::Format_RGB32);
  details.fill(Qt::darkGray);
  {
    QPainter p(&details);
    // Enlarged cut-outs of the window: the button corner four times, the lower left twice, and the
    // third piece about 4.6 times.
    p.drawImage(QRect(0, 0, 640, 240), main.copy(586, 0, 160, 60));
    p.drawImage(QRect(0, 240, 240, 240), main.copy(0, 400, 120, 120));
    p.drawImage(QRect(240, 240, 400, 240), main.copy(660, 120, 86, 52));
  }
  details.save(Png(dir, "main_details.png"));

  QImage credits = Window(assets / "credits_skin.bmp", assets / "credits_shape.bin", QSize(302, 410));
  DrawCell(credits, ReadBack(assets / "credits_close_small.bmp"), 25, {265, 14});
  // 124 is the cell width main gives to WordStrip for this file.
  DrawCell(credits, ReadBack(assets / "credits_close_wide.bmp"), 124, {77, 371});
  credits.save(Png(dir, "credits_window.png"));

  // The drawing ends at 5 * 104 + 130 + 120 = 770, within the height of 836.
  QImage strips(400, 7 * 104 + 108, QImage::Format_RGB32);
  strips.fill(Qt::darkGray);
  {
    QPainter p(&strips);
    int y = 0;
    for (const Glyph& g : kMainGlyphs) {
      // A strip of four 25 pixel cells is 100 x 25, so this shows it four times enlarged.
      p.drawImage(QRect(0, y, 400, 100), ReadBack(assets / g.File));
      y += 104;
    }
    p.drawImage(QRect(0, y, 400, 100), ReadBack(assets / "credits_close_small.bmp"));
    // This strip is 4 * 124 = 496 wide and is shrunk to fit the 400 of the picture.
    p.drawImage(QRect(0, y + 104, 400, 22), ReadBack(assets / "credits_close_wide.bmp"));
    p.drawImage(QRect(0, y + 130, 64, 120), ReadBack(assets / "progress_cell.bmp"));
  }
  strips.save(Png(dir, "strips.png"));

  // Cursors and icon read back by Qt's own reader of the format.
  QImage marks(400, 80, QImage::Format_ARGB32);
  // A middle tone, so that black outlines, white insides and transparent parts can all be told
  // apart.
  marks.fill(QColor(0x80, 0xa0, 0x80));
  {
    QPainter p(&marks);
    int x = 0;
    for (const char* f : {"open_hand.cur", "closed_hand.cur"}) {
      p.drawImage(QRect(x, 0, 64, 64), QImage(Png(resources, f)));
      x += 80;
    }
    QImageReader icon(Png(resources, "kelvaro360.ico"));
    // Reads before it jumps, because the reader already stands on the first image. The cursors
    // take 160 pixels and the four icon images with their gaps 128, so the row fits in 400.
    do {
      const QImage image = icon.read();
      p.drawImage(x, 0, image);
      x += image.width() + 8;
    } while (icon.jumpToNextImage());
  }
  marks.save(Png(dir, "cursors_icon.png"));
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the drawing starts, since Qt needs it for the text in WordStrip. It also
  // takes Qt's own options out of argc and argv, so the check below sees only what is left.
  QGuiApplication app(argc, argv);
  // Accepts one argument, or three with --preview in the middle. Wrong usage returns 2, a failure
  // while working returns 1.
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: %s <source folder> [--preview <folder>]\n", argv[0]);
    return 2;
  }
  try {
    const fs::path root = argv[1];
    const fs::path assets = root / "app" / "assets";
    const fs::path resources = root / "resources";
    fs::create_directories(assets);
    fs::create_directories(resources);

    // The same outline goes into the skin and into the shape record, so the drawn edge and the
    // window's edge agree. The credits window below does the same.
    const TOutline mainOutline = MainOutline();
    const QImage mainSkin = MainSkin(mainOutline);
    SaveBitmap(*ToBitmap24(mainSkin), assets / "main_skin.bmp");
    SaveBytes(WriteShapeRecord(mainOutline.Rects), assets / "main_shape.bin");
    // At 24 bits each colour is kept exactly, so the key needs no palette entry of its own here.
    for (const Glyph& g : kMainGlyphs) SaveBitmap(*ToBitmap24(GlyphStrip(g.Symbol, 25)), assets / g.File);
    SaveBitmap(*ToBitmap8(ProgressCell(), 255), assets / "progress_cell.bmp");

    const TOutline creditsOutline = CreditsOutline();
    const QImage creditsSkin = CreditsSkin(creditsOutline);
    SaveBitmap(*ToBitmap8(creditsSkin, 255), assets / "credits_skin.bmp");
    SaveBytes(WriteShapeRecord(creditsOutline.Rects), assets / "credits_shape.bin");
    const QImage small = GlyphStrip(TSymbol::Close, 25);
    // The key counts among the 141 entries, which leaves 140 for the colours of the button.
    SaveBitmap(*ToBitmap8(small, 141, style::kKey), assets / "credits_close_small.bmp");
    const QImage wide = WordStrip("Cerrar", 124, 27);
    SaveBitmap(*ToBitmap8(wide, 255, style::kKey), assets / "credits_close_wide.bmp");

    // The hot spot lies near the middle of the 32 x 32 picture, on the palm.
    SaveBytes(CursorFile(OpenHand(), 15, 15), resources / "open_hand.cur");
    SaveBytes(CursorFile(ClosedHand(), 0, 0), resources / "closed_hand.cur");
    SaveBytes(IconFile(ProgramIcon(16), ProgramIcon(32)), resources / "kelvaro360.ico");
    // Has to come after the icon is saved, because it reads the 16 and 32 pixel images back from
    // that file.
    SaveDesktopIcons(resources / "kelvaro360.ico", root / "packaging" / "icons" / "hicolor", "org.kelvaro.Kelvaro360");

    // Runs last, as it draws from the files written above and not from the images in memory.
    if (argc == 4) Preview(assets, resources, argv[3]);
  } catch (const std::exception& e) {
    // Files written before the failure stay in place; nothing is rolled back.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
