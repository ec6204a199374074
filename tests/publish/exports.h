// Spins exported in the process as k360 exports them, and the outside tools
// that read the results back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "publish/export_paths.h"
#include "tests/support/pnm_image.h"

// The bike spin's 34 frames (480 x 327): fitted to 240 x 164 they are
// libjpeg's half-scale decode, which djpeg -scale 1/2 gives as a reference.
std::string BikeFolder();
constexpr TFrameSize kBikeHalf{240, 164};

// ffprobe's value of one entry ("stream=codec_name"), its text only.
std::string Probed(const std::filesystem::path& file, const std::string& entry, const std::string& more = "");

// Frame `index` of a video as FFmpeg's decoder gives it, as RGB.
TPNMImage DecodedVideoFrame(const std::filesystem::path& video, int index, const std::filesystem::path& folder);
// The bike's frame (from 1) as djpeg decodes it, halved by ImageMagick's box
// average (what an export hands on: every pixel the mean of four).
TPNMImage BikeFrameAtHalf(int number, const std::filesystem::path& folder);

// The mean absolute difference of two images' samples, over the part both
// cover (from the top-left corner).
double MeanDifference(const TPNMImage& a, const TPNMImage& b);

// What a command prints on standard output, failing the test when it fails.
std::string Output(const std::string& command);
