/*
 * Drives an X display over one Xlib connection, which the constructor opens and the destructor
 * closes. Windows are found by walking the tree from the root, and the ids found are then passed
 * to the methods that read geometry, size hints and shape. Waiting is done by polling with Pause
 * between tries until a deadline. Protocol errors are swallowed, so a window that vanishes shows
 * up as an empty or default result. Input calls end with XSync: the server has handled the event
 * by then, but the program receiving it may not have reacted yet.
 */
#include "tests/e2e/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

TColor TScreenImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) throw std::out_of_range("pixel outside the image");
  // Rows follow one another without padding: in an image 4 wide, pixel (2, 1) starts at byte (1 *
  // 4 + 2) * 3 = 18.
  const std::uint8_t* p = &RGB[(std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3];
  return RGBColor(p[0], p[1], p[2]);
}

// Pixel checks the bounds, so an area reaching outside the image throws std::out_of_range.
TScreenImage TScreenImage::Crop(int x, int y, int width, int height) const {
  TScreenImage out;
  out.Width = width;
  out.Height = height;
  out.RGB.reserve(std::size_t(width) * std::size_t(height) * 3);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      TColor c = Pixel(x + col, y + row);
      out.RGB.insert(out.RGB.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    }
  return out;
}

struct XDriver::Impl {
  Display* Dpy = nullptr;
  Window Root = 0;
  Atom NetWmName = 0;
  Atom Utf8String = 0;

  // The UTF-8 _NET_WM_NAME; Qt adds the application's name to it.
  std::string NetTitle(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 16384 bytes are read. A window without the property
    // leaves data null and the title empty.
    if (XGetWindowProperty(Dpy, w, NetWmName, 0, 4096, False, Utf8String, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return title;
  }

  // WM_NAME, which is Latin-1, as UTF-8: the window's own title.
  std::string PlainTitle(Window w) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(Dpy, w, &name) && name) {
      for (const char* p = name; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
          title += char(c);
        } else {
          // Latin-1 codes from 0x80 up take two bytes in UTF-8: 0xBA gives 0xC0 | 2 = 0xC2, then
          // 0x80 | 0x3A = 0xBA.
          title += char(0xC0 | (c >> 6));
          title += char(0x80 | (c & 0x3F));
        }
      }
      XFree(name);
    }
    return title;
  }

  bool HasTitle(Window w, const std::string& title) { return PlainTitle(w) == title || NetTitle(w) == title; }

  void Collect(Window w, const std::string& title, std::vector<XWindowId>& found) {
    XWindowAttributes attributes;
    if (w != Root) {
      // A window is viewable only if all its ancestors are mapped, so the whole subtree can be
      // skipped here. The call also fails for a window that has just gone.
      if (!XGetWindowAttributes(Dpy, w, &attributes) || attributes.map_state != IsViewable) return;
      if (HasTitle(w, title)) found.push_back(w);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(Dpy, w, &root, &parent, &children, &count)) return;
    // The children are copied and Xlib's list freed before the recursion, so no level holds on to
    // it.
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list) Collect(child, title, found);
  }
};

namespace {
// A window can vanish between two requests; such errors are not the test's business.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

XDriver::XDriver() : FImpl(std::make_unique<Impl>()) {
  FImpl->Dpy = XOpenDisplay(nullptr);
  if (!FImpl->Dpy) throw std::runtime_error("cannot open the X display");
  // Xlib's default handler ends the process on a protocol error. The handler is set for the whole
  // process, not for this connection alone.
  XSetErrorHandler(IgnoreErrors);
  int event, error, major, minor;
  if (!XTestQueryExtension(FImpl->Dpy, &event, &error, &major, &minor) ||
      !XShapeQueryExtension(FImpl->Dpy, &event, &error) || !XFixesQueryExtension(FImpl->Dpy, &event, &error)) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    XCloseDisplay(FImpl->Dpy);
    throw std::runtime_error("the X server lacks XTest, SHAPE or XFIXES");
  }
  FImpl->Root = DefaultRootWindow(FImpl->Dpy);
  FImpl->NetWmName = XInternAtom(FImpl->Dpy, "_NET_WM_NAME", False);
  FImpl->Utf8String = XInternAtom(FImpl->Dpy, "UTF8_STRING", False);
}

XDriver::~XDriver() { XCloseDisplay(FImpl->Dpy); }

int XDriver::ScreenWidth() const { return DisplayWidth(FImpl->Dpy, DefaultScreen(FImpl->Dpy)); }
int XDriver::ScreenHeight() const { return DisplayHeight(FImpl->Dpy, DefaultScreen(FImpl->Dpy)); }

// A parent comes before its descendants, and siblings come in stacking order, bottom first;
// callers that take front() depend on this order.
std::vector<XWindowId> XDriver::FindWindows(const std::string& title) {
  std::vector<XWindowId> found;
  FImpl->Collect(FImpl->Root, title, found);
  return found;
}

std::optional<XWindowId> XDriver::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto found = FindWindows(title);
    // The search comes before the deadline check, so even a zero timeout looks once.
    if (!found.empty()) return found.front();
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    Pause();
  }
}

bool XDriver::WaitForNoWindow(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (FindWindows(title).empty()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Pause();
  }
}

bool XDriver::AnswerWindow(const std::string& title, const std::string& keysym, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  const std::vector<XWindowId> found = FindWindows(title);
  // No such window counts as answered, so a caller expecting a box waits for it to appear first.
  if (found.empty()) return true;
  // This window only: another one of the same title is another message.
  const XWindowId box = found.front();
  auto gone = [&] {
    const std::vector<XWindowId> now = FindWindows(title);
    return std::find(now.begin(), now.end(), box) == now.end();
  };
  while (!gone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Read anew for every key, since the box may have moved since the last try.
    TRect r = Geometry(box);
    MovePointer((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    PressKey(keysym);
    // Gives the box up to two seconds to go before another key is sent. The deadline is checked
    // only between keys, so the call can last about that much longer than the timeout.
    for (auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         !gone() && std::chrono::steady_clock::now() < wait;)
      Pause();
  }
  return true;
}

TRect XDriver::Geometry(XWindowId window) {
  Window root, child;
  int x, y;
  unsigned int width, height, border, depth;
  if (!XGetGeometry(FImpl->Dpy, window, &root, &x, &y, &width, &height, &border, &depth)) return {};
  // XGetGeometry gives a position relative to the parent, which may be a window manager's frame;
  // translating the window's own origin replaces it with root coordinates.
  XTranslateCoordinates(FImpl->Dpy, window, FImpl->Root, 0, 0, &x, &y, &child);
  return {x, y, x + int(width), y + int(height)};
}

XDriver::TSizeHints XDriver::SizeHints(XWindowId window) {
  XSizeHints hints{};
  long supplied = 0;
  TSizeHints out;
  if (!XGetWMNormalHints(FImpl->Dpy, window, &hints, &supplied)) return out;
  // A size field means something only when its flag is set; otherwise the 0 x 0 default stays.
  if (hints.flags & PMinSize) out.Min = {hints.min_width, hints.min_height};
  if (hints.flags & PMaxSize) out.Max = {hints.max_width, hints.max_height};
  return out;
}

std::vector<TRect> XDriver::ShapeRectangles(XWindowId window) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(FImpl->Dpy, window, ShapeBounding, &count, &ordering);
  std::vector<TRect> out;
  for (int i = 0; i < count; ++i)
    out.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  if (rects) XFree(rects);
  return out;
}

// Reads from the root window, so whatever covers the area is in the picture too. An area reaching
// off the screen makes XGetImage fail, which ends in the exception.
TScreenImage XDriver::Capture(const TRect& area) {
  XSync(FImpl->Dpy, False);
  XImage* image = XGetImage(FImpl->Dpy, FImpl->Root, area.Left, area.Top, unsigned(area.Width()),
                            unsigned(area.Height()), AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the screen");
  TScreenImage out;
  out.Width = area.Width();
  out.Height = area.Height();
  out.RGB.reserve(std::size_t(out.Width) * std::size_t(out.Height) * 3);
  // With this common layout the bytes can be copied straight from memory; other layouts go through
  // the slower XGetPixel.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int y = 0; y < out.Height; ++y) {
    // Rows are stepped by bytes_per_line, because the server may pad them.
    const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) + std::ptrdiff_t(y) * image->bytes_per_line;
    for (int x = 0; x < out.Width; ++x) {
      if (direct) {  // blue, green, red, unused
        out.RGB.insert(out.RGB.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
        continue;
      }
      unsigned long p = XGetPixel(image, x, y);  // 24-bit TrueColor: 0xRRGGBB
      out.RGB.insert(out.RGB.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    }
  }
  XDestroyImage(image);
  return out;
}

void XDriver::MovePointer(int x, int y) {
  XTestFakeMotionEvent(FImpl->Dpy, DefaultScreen(FImpl->Dpy), x, y, CurrentTime);
  XSync(FImpl->Dpy, False);
}

void XDriver::PressButton(int button) {
  XTestFakeButtonEvent(FImpl->Dpy, unsigned(button), True, CurrentTime);
  XSync(FImpl->Dpy, False);
}

void XDriver::ReleaseButton(int button) {
  XTestFakeButtonEvent(FImpl->Dpy, unsigned(button), False, CurrentTime);
  XSync(FImpl->Dpy, False);
}

void XDriver::Click(int x, int y) {
  MovePointer(x, y);
  PressButton();
  ReleaseButton();
}

// Each axis advances by up to `step` and stops at its target: from (0, 0) to (12, 3) by 5 goes
// through (5, 3) and (10, 3) to (12, 3). `step` must be at least 1 for the loop to end. Equal
// points give a press and a release without steps.
void XDriver::Drag(TPoint from, TPoint to, int step, bool paced) {
  MovePointer(from.X, from.Y);
  PressButton();
  if (paced) Pause();
  TPoint at = from;
  while (at != to) {
    auto toward = [step](int a, int b) { return a < b ? std::min(a + step, b) : std::max(a - step, b); };
    at = {toward(at.X, to.X), toward(at.Y, to.Y)};
    MovePointer(at.X, at.Y);
    if (paced) Pause();
  }
  ReleaseButton();
}

void XDriver::PressKey(const std::string& keysym) {
  // An unknown name becomes NoSymbol, which has no keycode, so it throws below just as a keysym
  // missing from the keyboard map does. Only the key itself is pressed, without modifiers.
  KeyCode code = XKeysymToKeycode(FImpl->Dpy, XStringToKeysym(keysym.c_str()));
  if (!code) throw std::runtime_error("no key for " + keysym);
  XTestFakeKeyEvent(FImpl->Dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(FImpl->Dpy, code, False, CurrentTime);
  XSync(FImpl->Dpy, False);
}

// This only asks: the program receives a message and decides for itself whether to close, unlike a
// window destroyed from outside.
void XDriver::RequestClose(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(FImpl->Dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(FImpl->Dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(FImpl->Dpy, window, False, NoEventMask, &event);
  XSync(FImpl->Dpy, False);
}

XDriver::TCursorImage XDriver::Cursor() {
  TCursorImage out;
  XFixesCursorImage* image = XFixesGetCursorImage(FImpl->Dpy);
  if (!image) return out;
  out.Width = image->width;
  out.Height = image->height;
  out.HotX = image->xhot;
  out.HotY = image->yhot;
  // The top byte of each pixel is its alpha, and any value above zero counts: 0x80FF0000 does,
  // 0x00FFFFFF does not.
  for (int i = 0; i < image->width * image->height; ++i)
    if ((image->pixels[i] >> 24) & 0xFF) ++out.OpaquePixels;
  XFree(image);
  return out;
}

// At 20 ms a pause, a 20 s timeout allows at most about 1000 polls.
void XDriver::Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
