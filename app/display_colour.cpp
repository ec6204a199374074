#include "app/display_colour.h"

#include "platform/ui/display_profile.h"

std::shared_ptr<const TColourTarget> DisplayColour() {
  // Read on the first load: one target, and so one transform per profile,
  // for every spin the program opens.
  static const std::shared_ptr<const TColourTarget> target = [] {
    const std::vector<std::uint8_t> profile = DisplayColourProfile();
    return profile.empty() ? TColourTarget::SRGB() : std::make_shared<const TColourTarget>(profile);
  }();
  return target;
}
