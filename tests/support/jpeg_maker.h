// JPEG datastreams for the tests, the fuzz targets and the benchmarks: made by
// libjpeg-turbo's cjpeg from test pictures, or by libjpeg in the process where
// no program may be started (a fuzz target).
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/test_files.h"

// Test pictures as binary PPM files. A smooth coloured gradient:
TBytes GradientPPM(int width, int height);
// Gradients, a hard edge and fine detail, so that subsampling and the DCT have
// work to do; written as dir/picture<W>x<H>.ppm.
std::filesystem::path WriteTestPPM(const TempDir& dir, int width, int height);

// cjpeg with the options on a picture file (PPM, PGM, BMP); throws
// std::runtime_error with cjpeg's messages when it fails.
TBytes Cjpeg(const std::filesystem::path& picture, const std::string& options = "");

// cjpeg with the options on the WriteTestPPM picture of that size, then, when
// given, the bytes piped through `filter` (jpegtran or wrjpgcom with options);
// written to dir/<name>.jpg.
std::filesystem::path MakeJPEG(const TempDir& dir, const std::string& name, int width, int height,
                               const std::string& cjpegOptions, const std::string& filter = "");

// cjpeg with the options on the GradientPPM of that size, kept per size and
// options for the run.
const TBytes& CjpegFrame(int width, int height, const std::string& cjpegOptions = "");

// A colour datastream of a small gradient, written by libjpeg in the process.
TBytes EncodeJPEG(int width, int height, bool progressive);

// The datastream with its first frame header (baseline or progressive)
// declaring width x height instead; std::runtime_error when it has none.
TBytes WithDeclaredSize(TBytes jpeg, int width, int height);

// The datastream with exiftool's Exif block saying the Orientation (1 to 8),
// in the byte order given ("II" little-endian, "MM" big-endian, "" exiftool's
// own); made in dir/<name>.jpg. Throws std::runtime_error when exiftool fails.
TBytes WithExifOrientation(const TempDir& dir, const TBytes& jpeg, int orientation, const std::string& byteOrder = "",
                           const std::string& name = "tagged");
