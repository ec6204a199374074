// The screen: its size and the application-wide cursor table.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include <QCursor>

#include "platform/ui/controls.h"

// A loaded cursor; empty is the null handle.
using TCursorHandle = std::shared_ptr<const QCursor>;

// Loads a cursor resource (.cur) of the program by name. A missing or broken
// resource gives the null handle.
TCursorHandle LoadCursorResource(std::string_view name);

class TScreen {
 public:
  // Of the primary screen, in pixels; Left and Top are its place on the
  // desktop, which is not 0, 0 when another screen lies left of or above it.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // The pointer of a cursor index: crDefault and unregistered indices give
  // the arrow, crNone no pointer, the other negative indices the standard
  // pointers.
  QCursor Cursors(TCursor index) const;
  // Registers a cursor under an index, replacing what it held; the null
  // handle leaves the index unregistered.
  void SetCursors(TCursor index, TCursorHandle handle);
  bool Registered(TCursor index) const { return FCursors.count(index) != 0; }
  // Unregisters every cursor.
  void ClearCursors() { FCursors.clear(); }

 private:
  std::map<TCursor, TCursorHandle> FCursors;
};

struct TScreenAccess {
  TScreen* operator->() const;
  TScreen& operator*() const;
};
inline constexpr TScreenAccess Screen{};
