/*
 * Fills a hicolor icon tree with PNG files from two sources: the small sizes are taken out of a
 * finished icon file, the larger ones are drawn afresh by ProgramIcon. The icon file must
 * therefore exist before the call. A failed read or write, or a missing small size, ends in an
 * exception.
 */
#include "tools/assetgen/desktop_icons.h"

#include <QImageReader>
#include <map>
#include <stdexcept>

#include "tools/assetgen/cursors.h"

namespace fs = std::filesystem;

namespace {

void SavePNG(const QImage& image, const fs::path& hicolor, const char* name) {
  const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
  const fs::path folder = hicolor / size / "apps";
  fs::create_directories(folder);
  const fs::path file = folder / (std::string(name) + ".png");
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void SaveDesktopIcons(const fs::path& iconFile, const fs::path& hicolor, const char* name) {
  // The icon file's own images, read back by Qt's reader of the format.
  std::map<int, QImage> deepest;
  std::map<int, int> depth;
  QImageReader reader(QString::fromStdString(iconFile.string()), "ICO");
  for (int i = 0; i < reader.imageCount(); ++i) {
    const QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error("cannot read " + iconFile.string());
    // Images without a colour table report 0 colours and are ranked as 2^24, above all paletted
    // ones.
    const int colours = image.colorCount() == 0 ? 1 << 24 : image.colorCount();
    // A width not met before has depth 0, so its first image is accepted; between equal depths the
    // later one wins.
    if (colours >= depth[image.width()]) {
      deepest[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
      depth[image.width()] = colours;
    }
    if (!reader.jumpToNextImage()) break;
  }
  for (int size : {16, 32}) {
    if (!deepest.count(size))
      throw std::runtime_error(iconFile.string() + " has no " + std::to_string(size) + " pixel image");
    SavePNG(deepest[size], hicolor, name);
  }
  for (int size : {48, 64, 128, 256}) SavePNG(ProgramIcon(size), hicolor, name);
}
