/*
 * Registers the shared --fit option with a command's parser.
 */
#include "tools/k360/options.h"

void AddFitOption(TOptionParser& options, TFrameSize& box) {
  options.Value("--fit", "WIDTHxHEIGHT, such as 640x480, each side from 1 to " + std::to_string(kMaxSide),
                [&box](const std::string& value) {
                  // The box is captured by reference, so it must outlive the parsing; a refused
                  // value leaves it unchanged.
                  const std::optional<TSides> sides = WidthByHeight(value, kMaxSide);
                  if (sides) box = {sides->Width, sides->Height};
                  return sides.has_value();
                });
}
