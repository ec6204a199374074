// The options the commands share, for the one option parser.
#pragma once

#include "img360/fit_size.h"
#include "platform/core/option_parser.h"

// The largest side a JPEG frame can have: the largest size option taken.
constexpr int kMaxSide = 65500;

// "--fit WxH" (or "--fit=WxH"): the box frames are kept fitted to, left as it
// is (0 x 0) when the option is not given.
void AddFitOption(TOptionParser& options, TFrameSize& box);
