// Turntable-like JPEG frames for measurements: smooth shading with a shape
// that moves from frame to frame and a little grain, encoded by cjpeg.
#pragma once

#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/containers.h"  // WriteContainerFile

// count frames of width x height at the cjpeg quality, with cjpeg's other
// options (such as -progressive); throws std::runtime_error when cjpeg fails.
std::vector<TBytes> SyntheticFrames(int count, int width, int height, int quality = 85,
                                    const std::string& cjpegOptions = "");
