/*
 * Fetches a raw colour profile from the X root window over Qt's own xcb connection, first looking
 * up the property's atom and then reading its value, and answers with an empty vector when a step
 * yields nothing.
 */
#include "platform/ui/display_profile.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <QGuiApplication>

namespace {

// xcb allocates replies with malloc, so std::free has to release them.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// A profile larger than this is no display's (in 32-bit units, as X counts).
constexpr std::uint32_t kLargestProfileWords = 16 * 1024 * 1024 / 4;

}  // namespace

std::vector<std::uint8_t> DisplayColourProfile() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return {};
  static const char name[] = "_ICC_PROFILE";
  // The 1 asks for an existing atom only; the length leaves out the terminating zero: 13 - 1 = 12.
  const TReply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr), &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};
  const TReply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, screen->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kLargestProfileWords),
          nullptr),
      &std::free);
  // A property that is not set comes back with format 0, so this test catches it too.
  if (!property || property->format != 8) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
  return {bytes, bytes + xcb_get_property_value_length(property.get())};
}
