// A small X11 driver for end-to-end tests: finds top-level windows by title,
// reads their position and shape, takes screenshots and moves and presses the
// pointer through XTest. Talks to the server named by DISPLAY.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/types.h"

using XWindowId = unsigned long;

// Red-green-blue pixels of a screen area, top row first.
struct TScreenImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> RGB;     // 3 bytes per pixel
  TColor Pixel(int x, int y) const;  // 0x00BBGGRR
  // The area x, y, width, height of this image.
  TScreenImage Crop(int x, int y, int width, int height) const;
  bool operator==(const TScreenImage&) const = default;
};

class XDriver {
 public:
  // Opens DISPLAY; throws std::runtime_error when there is none or XTest and
  // the shape extension are missing.
  XDriver();
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  int ScreenWidth() const;
  int ScreenHeight() const;

  // Every mapped top-level window (any depth under the root) whose title is
  // exactly `title`: its WM_NAME, or its whole _NET_WM_NAME.
  std::vector<XWindowId> FindWindows(const std::string& title);
  // Polls until a mapped window with that title exists; nullopt after timeout.
  std::optional<XWindowId> WaitForWindow(const std::string& title,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Polls until no mapped window with that title remains.
  bool WaitForNoWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Answers the window with a title (a message box) by a key. Keys go to
  // the window under the pointer, so the pointer goes to the window's middle
  // first; a box that has not yet settled where it was seen may miss the key,
  // so while it stays it is found and answered again. False when it never
  // goes within the timeout.
  bool AnswerWindow(const std::string& title, const std::string& keysym,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // The window's outer rectangle in root coordinates.
  TRect Geometry(XWindowId window);
  // The least and greatest sizes the window asks the window manager for
  // (WM_NORMAL_HINTS); 0 x 0 where it gives none.
  struct TSizeHints {
    TPoint Min{0, 0};
    TPoint Max{0, 0};
  };
  TSizeHints SizeHints(XWindowId window);
  // The rectangles of the window's bounding shape, in window coordinates, in
  // the server's order. A window without a shape gives its own rectangle.
  std::vector<TRect> ShapeRectangles(XWindowId window);

  // A screenshot of the root window's area.
  TScreenImage Capture(const TRect& area);
  // Polls screenshots of the area until `accept` is true of one; returns it,
  // or nullopt after timeout.
  template <class Predicate>
  std::optional<TScreenImage> WaitForImage(const TRect& area, Predicate accept,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      TScreenImage image = Capture(area);
      if (accept(image)) return image;
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      Pause();
    }
  }

  // Real input through XTest, in root coordinates; each call waits until the
  // server has handled it.
  void MovePointer(int x, int y);
  void PressButton(int button = 1);
  void ReleaseButton(int button = 1);
  void Click(int x, int y);
  // Press at from, move in steps of at most `step` pixels to `to`, release;
  // with a pause after the press and after each step, as a hand would.
  void Drag(TPoint from, TPoint to, int step = 5, bool paced = false);
  void PressKey(const std::string& keysym);

  // What a window manager sends when the user closes a window: a
  // WM_DELETE_WINDOW message of the WM_PROTOCOLS kind.
  void RequestClose(XWindowId window);

  // The pointer image the server shows now.
  struct TCursorImage {
    int Width = 0;
    int Height = 0;
    int HotX = 0;
    int HotY = 0;
    int OpaquePixels = 0;  // 0: no pointer is drawn
  };
  TCursorImage Cursor();

  // A short wait between two polls.
  static void Pause();

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;  // keeps Xlib out of the header
};
