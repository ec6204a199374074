// .360 containers for the shell's tests, made from the frames of the bundled
// sample (build/bin/panorama.360).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

using TFrameBytes = std::vector<std::uint8_t>;

// The JPEG datastreams of the bundled 36-frame sample, in order.
const std::vector<TFrameBytes>& SampleFrames();
// A container of the given datastreams.
std::vector<std::uint8_t> MakeContainer(const std::vector<TFrameBytes>& frames);
// A container of `count` frames, taking the sample's frames round and round.
std::vector<std::uint8_t> SampleContainer(int count);
