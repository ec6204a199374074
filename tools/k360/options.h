// The options the commands share: taking one out of the arguments, and
// reading whole numbers and sizes. Every wrong value raises EUsage naming
// the option and the value given.
#pragma once

#include <optional>
#include <string>

#include "img360/fit_size.h"
#include "tools/k360/commands.h"

// The largest side a JPEG frame can have: the largest size option taken.
constexpr int kMaxSide = 65500;

// Takes the option out of the arguments with its value: "NAME VALUE", or for
// a long option also "NAME=VALUE". Given more than once, the last counts.
// Nothing when it is not given; EUsage when its value is missing.
std::optional<std::string> TakeOption(TArgs& args, const std::string& name);

// Takes every "NAME" out of the arguments; whether there was one.
bool TakeFlag(TArgs& args, const std::string& name);

// Takes "--" and every argument after it out of the arguments and returns
// those: after "--" an argument is a name even when it starts with '-'.
TArgs TakeOperandsAfterDashes(TArgs& args);

// The names among the arguments left once the options are taken, followed by
// the names given after "--". Any other argument starting with '-' (but "-"
// alone) is an option the command does not know: EUsage.
TArgs Operands(const TArgs& rest, const TArgs& afterDashes);

// A whole decimal number from low to high; what names it in the message.
int ParseNumber(const std::string& text, int low, int high, const std::string& what);

// How a size option is written.
enum class TSizeForm {
  Box,     // "640x480" (or 640X480)
  Square,  // "256": 256 x 256
};

// The value of a size option: sides from 1 to kMaxSide.
TFrameSize ParseSize(const std::string& option, const std::string& text, TSizeForm form);

// Takes "--fit WxH" (or "--fit=WxH") out of the arguments: the box frames are
// kept fitted to, 0 x 0 without the option.
TFrameSize TakeFitOption(TArgs& args);
