// What the exercises of JPEG readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pixel counts of every frame header (SOF) found in the bytes, added up.
// Inputs of more than kFuzzPixelLimit pixels are left out of fuzzing: the
// decoder fills what a short datastream lacks, so they only measure the
// library's speed (the hostile-input table tries them once each).
std::int64_t DeclaredPixels(const std::uint8_t* data, std::size_t size);
constexpr std::int64_t kFuzzPixelLimit = std::int64_t(1) << 20;
// Readers that refuse by the input limits before any costly work (fitted
// decodes, header readers) are fuzzed up to 64 Mpixel declared, so that a
// small input declaring a large frame is within the fuzzer's reach; the time
// limit of each input (scripts/fuzz.sh) catches one that is not refused soon.
constexpr std::int64_t kFuzzLargePixelLimit = std::int64_t(1) << 26;

// The bytes written to one file of this process (replaced by each input,
// removed when the process ends), for readers that read files; its path.
const std::string& WriteFuzzFile(const std::uint8_t* data, std::size_t size);

// A sound baseline datastream of a 9 x 7 colour image (EncodeJPEG): what a decoder must
// still read after any failure.
const std::vector<std::uint8_t>& KnownDatastream();
constexpr int kKnownWidth = 9;
constexpr int kKnownHeight = 7;
