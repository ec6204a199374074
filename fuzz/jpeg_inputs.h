// What the exercises of JPEG readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixel counts of every frame header (SOF) found in the bytes, added up.
// Inputs of more than kFuzzPixelLimit pixels are left out of fuzzing: the
// decoder fills what a short datastream lacks, so they only measure the
// library's speed (the hostile-input table tries them once each).
std::int64_t DeclaredPixels(const std::uint8_t* data, std::size_t size);
constexpr std::int64_t kFuzzPixelLimit = std::int64_t(1) << 20;

// A sound baseline datastream of a 9 x 7 colour image (EncodeJPEG): what a decoder must
// still read after any failure.
const std::vector<std::uint8_t>& KnownDatastream();
constexpr int kKnownWidth = 9;
constexpr int kKnownHeight = 7;
