/*
 * Starts the program under test, finds its window, and prepares the pixels a test expects to see.
 * Decoded frames and bitmap resources are both converted to TScreenImage, the form in which
 * screenshots arrive, so that a test compares them with plain equality. A session starts the
 * process before it searches for the main window, and throws when none turns up, so a constructed
 * session holds the id of a window that was found.
 */
#include "tests/e2e/viewer_session.h"
#include "img360/bitmap360.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/core/bitmap.h"
#include "platform/core/graphics.h"
#include "platform/core/resources.h"
#include "platform/core/shape_record.h"
#include "platform/skin/skin_resources.h"
#include "tests/support/test_files.h"

namespace {
TScreenImage ToScreenImage(const TBitmap& bitmap) {
  TScreenImage image;
  image.Width = bitmap.Width();
  image.Height = bitmap.Height();
  image.RGB.reserve(std::size_t(image.Width) * std::size_t(image.Height) * 3);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      TColor c = bitmap.Pixel(x, y);
      image.RGB.insert(image.RGB.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    }
  return image;
}
}  // namespace

// Each frame is made current before it is copied out; the picture is reused, so its pixels are
// converted before the next round.
ReferenceFrames::ReferenceFrames(const std::filesystem::path& container) {
  TBitmap360 store(nullptr);
  store.LoadFromFile(container.string());
  TPicture picture;
  for (int i = 0; i < store.Count(); ++i) {
    store.SetCurrent(i);
    store.CopyCurrentTo(picture);
    FFrames.push_back(ToScreenImage(picture.Bitmap()));
  }
}

// Equal frames give the lowest index, and an image of another size matches none.
int ReferenceFrames::Find(const TScreenImage& image) const {
  for (int i = 0; i < Count(); ++i)
    if (FFrames[std::size_t(i)] == image) return i;
  return -1;
}

std::filesystem::path ProgramPath() { return KELVARO_PROGRAM; }
std::filesystem::path SamplePath() { return ProgramPath().parent_path() / "panorama.360"; }

TScreenImage ResourceImage(const char* name) {
  TBitmap bitmap;
  LoadBitmapResource(bitmap, name);
  return ToScreenImage(bitmap);
}

std::vector<TRect> ShapeResource(const char* name) { return ReadShapeRecord(FindResource(name)).Rects; }

std::vector<std::vector<std::pair<int, int>>> RegionRows(std::vector<TRect> rects) {
  int bottom = 0;
  for (auto& r : rects) bottom = std::max(bottom, r.Bottom);
  // Bottom is exclusive, so the greatest one is the row count; no rectangles give no rows.
  std::vector<std::vector<std::pair<int, int>>> rows(std::size_t(std::max(bottom, 0)));
  for (int y = 0; y < bottom; ++y) {
    std::vector<std::pair<int, int>> spans;
    for (auto& r : rects)
      if (y >= r.Top && y < r.Bottom && r.Left < r.Right) spans.push_back({r.Left, r.Right});
    // Merging looks only at the last span, which works because the spans come sorted by left edge.
    std::sort(spans.begin(), spans.end());
    auto& merged = rows[std::size_t(y)];
    for (auto& s : spans) {
      // Right is exclusive, so touching spans join: {0,5} and {5,9} become {0,9}. The max keeps
      // {0,9} whole when {2,4} follows.
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
  }
  return rows;
}

ViewerSession::ViewerSession(XDriver& x, const std::filesystem::path& program, std::vector<std::string> environment)
    : X(x), Process(program, {}, std::move(environment)) {
  auto window = X.WaitForWindow(kMainTitle);
  if (!window) throw std::runtime_error("the main window did not appear");
  Window = *window;
}

ViewerSession::ViewerSession(XDriver& x, const std::filesystem::path& program, THeld held)
    : X(x), Process(program, {}, {"QT_QPA_PLATFORM=xcb"}) {
  Process.Hold();
  // Its start takes far fewer slices than these.
  for (int slice = 0; slice < 20'000 && Process.Running(); ++slice) {
    // Searching before each slice stops granting time as soon as the window is found.
    if (const std::vector<XWindowId> found = X.FindWindows(kMainTitle); !found.empty()) {
      Window = found.front();
      return;
    }
    Process.RunFor(held.Slice);
  }
  throw std::runtime_error("the main window did not appear");
}

// The area is worked out once, before the polling, so the window must stay where it is during the
// wait.
bool ViewerSession::WaitForViewer(const TScreenImage& expected) {
  return X.WaitForImage(ViewerArea(), [&](const TScreenImage& image) { return image == expected; }).has_value();
}

ProgramCopy::ProgramCopy(const std::optional<std::vector<std::uint8_t>>& container) {
  std::filesystem::copy_file(ProgramPath(), Program());
  if (container) WriteFileBytes(Container(), *container);
}
