// Frame 0 of a container, or of a folder's frames as the viewer reads them,
// as k360 thumbnail reads it: nothing after its record, and its datastream
// whole only once its header has shown a frame within the limits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "platform/core/input_limits.h"
#include "platform/core/streams.h"

// The container opened and its frame count read; what fails raises an
// Exception saying it in one line naming the file (LoadFailureText).
std::unique_ptr<TContainerSource> OpenCountedContainer(const std::string& fileName, std::int32_t& count);

// Writes frame 0's datastream (or, when its header cannot be read from its
// first bytes, those bytes, which the decoder then refuses) at the stream's
// position, from a container or a folder; returns the source, which places
// a failure of its decode (Explain). Anything wrong raises an Exception that
// says it in one line naming the file (LoadFailureText): the file, its
// count, or frame 0 (too large beyond the limits); an empty container "FILE:
// the container holds no frames".
std::unique_ptr<TFrameSource> ReadFirstFrame(const std::string& fileName, const TInputLimits& limits, TFrameSize box,
                                             TMemoryStream& datastream);
