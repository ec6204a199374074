// Keys, the mouse wheel and files dropped on a form: the events a form hears
// beyond the mouse moves and presses its controls take.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

// Key codes: the platform's virtual-key numbers. Letters and digits are their
// upper-case character codes ('A', '0').
using TKey = std::uint16_t;
constexpr TKey vkEscape = 0x1B;
constexpr TKey vkSpace = 0x20;
constexpr TKey vkPrior = 0x21;  // Page Up
constexpr TKey vkNext = 0x22;   // Page Down
constexpr TKey vkEnd = 0x23;
constexpr TKey vkHome = 0x24;
constexpr TKey vkLeft = 0x25;
constexpr TKey vkUp = 0x26;
constexpr TKey vkRight = 0x27;
constexpr TKey vkDown = 0x28;
constexpr TKey vkF11 = 0x7A;
constexpr TKey vkAdd = 0x6B;       // "+" wherever it is typed
constexpr TKey vkSubtract = 0x6D;  // "-" wherever it is typed
constexpr TKey vkOemPlus = 0xBB;   // the "=" key that carries "+" on many layouts

// A key went down (auto-repeat sends it again). A handler that sets the key to
// 0 has used it.
using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;

// The wheel turned: `wheelDelta` in eighths of a degree, 120 per notch of an
// ordinary wheel, fewer per event for fine wheels and touchpads; positive when
// the wheel turns away from the user. The point is in client coordinates.
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
// A pinch on a touchpad: the zoom grows by `factor` (above 1: spread apart)
// about the point between the fingers, in client coordinates.
using TZoomGestureEvent = std::function<void(TObject* sender, double factor, TPoint at)>;

// Local files and folders dropped on a form, as full paths in the order given.
using TDropFilesEvent = std::function<void(TObject* sender, const std::vector<std::string>& files)>;
