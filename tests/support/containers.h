// .360 containers made by the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/bytes.h"

// The count, then a length and the bytes of each frame. The count is written
// as given, so that it may disagree with the frames.
TBytes ContainerBytes(std::int32_t count, const std::vector<TBytes>& frames);
// The frames under their own count.
TBytes ContainerBytes(const std::vector<TBytes>& frames);
void WriteContainerFile(const std::filesystem::path& path, const std::vector<TBytes>& frames);

// The frames of a well-formed container; std::runtime_error for anything else.
std::vector<TBytes> ContainerFrames(const TBytes& container);

// The JPEG datastreams of the bundled 36-frame sample (build/bin/panorama.360),
// in order.
const std::vector<TBytes>& SampleFrames();
// A container of `count` frames, taking the sample's frames round and round.
TBytes SampleContainer(int count);
