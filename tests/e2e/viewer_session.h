// The real program under the test's X server: started from a folder, its
// main window found, and the frames it should show decoded by the store.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/skin_layout.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/test_files.h"

inline constexpr const char* kMainTitle = "Kelvaro 360\u00ba";
inline constexpr const char* kCreditsTitle = "Acerca de";
inline constexpr const char* kBoxTitle = "Orvanta 360";  // the program's message boxes

// The expected pixels of a frame of a container, decoded by the frame store.
class ReferenceFrames {
 public:
  explicit ReferenceFrames(const std::filesystem::path& container);
  int Count() const { return int(FFrames.size()); }
  const TScreenImage& operator[](int index) const { return FFrames.at(std::size_t(index)); }
  // The index of the frame the image shows, or -1.
  int Find(const TScreenImage& image) const;

 private:
  std::vector<TScreenImage> FFrames;
};

// The built program with its bundled sample.
std::filesystem::path ProgramPath();
std::filesystem::path SamplePath();
// A bitmap resource of the program as the screen shows it (24-bit colour).
TScreenImage ResourceImage(const char* name);
// The rectangles of a window shape record resource.
std::vector<TRect> ShapeResource(const char* name);
// The covered spans of every row of a region given as rectangles: two
// rectangle lists cover the same pixels when these are equal.
std::vector<std::vector<std::pair<int, int>>> RegionRows(std::vector<TRect> rects);

class ViewerSession {
 public:
  // Starts the program found at `program` (by default the built one) on the
  // X11 plugin, or with the given environment entries over the test's own.
  explicit ViewerSession(XDriver& x, const std::filesystem::path& program = ProgramPath(),
                         std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb"});
  // Started held (ChildProcess::Hold): the program runs only in the slices
  // the test gives it (Process.RunFor), from its start to its window and on,
  // so the test sees each step of what it does however fast or busy the
  // machine is. Process.Release lets it run on.
  struct THeld {
    std::chrono::milliseconds Slice{1};
  };
  ViewerSession(XDriver& x, const std::filesystem::path& program, THeld held);

  XDriver& X;
  ChildProcess Process;
  XWindowId Window = 0;

  // The main window's rectangle now.
  TRect Frame() { return X.Geometry(Window); }
  // A point of the main window in root coordinates.
  TPoint At(int x, int y) {
    TRect f = Frame();
    return {f.Left + x, f.Top + y};
  }
  TPoint At(TPoint p) { return At(p.X, p.Y); }
  // An area of the main window (skin_layout.h) in root coordinates.
  TRect Area(const TRect& area) {
    TPoint p = At(area.Left, area.Top);
    return {p.X, p.Y, p.X + area.Width(), p.Y + area.Height()};
  }
  // The viewer's area in root coordinates.
  TRect ViewerArea() { return Area(skin::kViewer); }
  // Waits until the viewer shows the expected image.
  bool WaitForViewer(const TScreenImage& expected);
  // A click in the middle of an area of the main window (a button).
  void ClickOn(const TRect& area) {
    TPoint p = At(skin::Middle(area));
    X.Click(p.X, p.Y);
  }
};

// A copy of the program in a fresh folder, with or without a panorama.360.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::optional<std::vector<std::uint8_t>>& container);
  std::filesystem::path Program() const { return FFolder / ProgramPath().filename(); }
  std::filesystem::path Container() const { return FFolder / "panorama.360"; }

 private:
  TempDir FFolder;
};
