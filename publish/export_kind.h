// What an export writes, told by the ending of its output's name, as a user
// names the file a shop, a marketplace or a feed takes.
#pragma once

#include <string_view>

#include "img360/fit_size.h"

enum class TExportKind {
  MP4,      // H.264 in MP4, the index before the data
  WebM,     // VP9 in WebM
  WebP,     // animated WebP, looping for ever
  GIF,      // animated GIF, looping for ever
  WebPage,  // any other name: a folder holding an offline web page
};

// By the name's ending (.mp4, .webm, .webp, .gif, in any case).
TExportKind ExportKindOf(std::string_view output);

bool IsVideo(TExportKind kind);

// The box frames are fitted inside unless another is asked for: a video's
// 1920 x 1080, an animated image's 800 x 800, a web page's 1600 the long side.
TFrameSize DefaultExportBox(TExportKind kind);

// The size of the pictures encoded for frames of `frame` size: the frame's,
// made even for the videos' 4:2:0 colour (a column or row cut).
TFrameSize EncodedCanvas(TExportKind kind, TFrameSize frame);

// "MP4 video", "animated GIF", "web page": what the result line calls it.
const char* ExportKindName(TExportKind kind);
