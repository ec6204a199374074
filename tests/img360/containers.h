// .360 containers and JPEG frames made by the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A signed 32-bit little-endian integer.
TBytes Int32Bytes(std::int32_t value);
// The count, then a length and the bytes of each frame.
TBytes ContainerBytes(std::int32_t count, const std::vector<TBytes>& frames);
TBytes Concat(TBytes a, const TBytes& b);

// A JPEG of a coloured gradient made by cjpeg (with the extra arguments),
// kept per size and arguments for the run.
const TBytes& CjpegFrame(int width, int height, const std::string& cjpegArgs = "");
// The PPM the frame was made from.
TBytes GradientPPM(int width, int height);
