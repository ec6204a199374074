// Turntable-like JPEG frames for measurements: smooth shading with a shape
// that moves from frame to frame and a little grain, encoded by cjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TFrameBytes = std::vector<std::uint8_t>;

// count frames of width x height at the cjpeg quality; throws
// std::runtime_error when cjpeg fails.
std::vector<TFrameBytes> SyntheticFrames(int count, int width, int height, int quality = 85);

// The frames as a .360 container file.
void WriteContainerFile(const std::string& path, const std::vector<TFrameBytes>& frames);
