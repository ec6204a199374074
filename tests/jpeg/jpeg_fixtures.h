// The comparisons of our bitmaps with what djpeg makes of the same files
// (the streams themselves come from jpeg_maker.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/streams.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

// Runs a shell command that must succeed.
void Shell(const std::string& command);

// djpeg -bmp with the options, read by our BMP reader.
std::unique_ptr<TBitmap> DjpegBitmap(const TempDir& dir, const std::filesystem::path& jpeg,
                                     const std::string& options = "");

// The message of the Exception the action raises, or "(nothing raised)".
std::string MessageOf(const std::function<void()>& action);

std::unique_ptr<TMemoryStream> StreamOf(const std::filesystem::path& file);
std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& bytes);

// Ours against djpeg's, byte for byte: a colour image must be the same 24-bit
// rows; each grayscale index must be djpeg's gray sample shifted right by 2,
// with GrayPalette as the colour table. Row padding must be zero.
::testing::AssertionResult SameAsDjpeg(const TBitmap& ours, const TBitmap& djpeg);

// A 24-bit bitmap of the PPM file's pixels.
std::unique_ptr<TBitmap> BitmapOfPPM(const std::filesystem::path& ppm);

// The marker codes of a datastream in order, up to the first start of scan.
std::vector<int> MarkersUpToScan(const std::uint8_t* bytes, std::size_t size);
