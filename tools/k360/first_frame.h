// Frame 0 of a container, as k360 thumbnail reads it: nothing after its
// record, and its datastream whole only once its header has shown a frame
// within the limits.
#pragma once

#include <string>

#include "fit_size.h"
#include "input_limits.h"
#include "streams.h"

// Writes frame 0's datastream (or, when its header cannot be read from its
// first bytes, those bytes, which the decoder then refuses) at the stream's
// position. A file that cannot be opened raises the file stream's
// EFOpenError; a bad count "frame count: " and the reason, an empty
// container "the container holds no frames", anything wrong with frame 0
// "frame 0: " and the reason ("Out of memory" beyond the limits).
void ReadFirstFrame(const std::string& fileName, const TInputLimits& limits, TFrameSize box,
                    TMemoryStream& datastream);
