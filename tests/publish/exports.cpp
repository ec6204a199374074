/*
 * Gives the export tests their input spin and two ways to get a picture to compare: a frame
 * decoded from the exported file, and the same source JPEG decoded and halved by outside tools.
 * Both go through Output to a PPM file in the caller's folder and come back through ReadPNM, and
 * MeanDifference then turns a pair into one number.
 */
#include "tests/publish/exports.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_files.h"

std::string BikeFolder() { return BikeFrameFile(1).parent_path().string(); }

// EXPECT_EQ records a failing command but does not end the test, so the caller still gets whatever
// was captured.
std::string Output(const std::string& command) {
  std::string out;
  EXPECT_EQ(RunCommand(command, &out), 0) << command;
  return out;
}

std::string Probed(const std::filesystem::path& file, const std::string& entry, const std::string& more) {
  std::string out = Output("ffprobe -v error " + more + " -select_streams v:0 -show_entries " + entry +
                           " -of default=noprint_wrappers=1:nokey=1 " + ShellQuote(file.string()));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // With the line ends cut, callers can compare the value for equality, as with "240", or hand it
  // to std::stod.
  return out;
}

TPNMImage DecodedVideoFrame(const std::filesystem::path& video, int index, const std::filesystem::path& folder) {
  const std::filesystem::path frame = folder / ("decoded_" + std::to_string(index) + ".ppm");
  // The filter counts frames from 0, while BikeFrameFile counts from 1. The backslash keeps the
  // comma inside eq() from separating two filters, and the single quotes bring it through the
  // shell.
  Output("ffmpeg -v error -y -i " + ShellQuote(video.string()) + " -vf 'select=eq(n\\," + std::to_string(index) +
         ")' -frames:v 1 -pix_fmt rgb24 -c:v ppm " + ShellQuote(frame.string()));
  return ReadPNM(frame);
}

TPNMImage BikeFrameAtHalf(int number, const std::filesystem::path& folder) {
  const std::filesystem::path frame = folder / ("reference_" + std::to_string(number) + ".ppm");
  Output("djpeg -pnm " + ShellQuote(BikeFrameFile(number).string()) + " | convert - -scale 50% " +
         ShellQuote(frame.string()));
  return ReadPNM(frame);
}

double MeanDifference(const TPNMImage& a, const TPNMImage& b) {
  const int width = std::min(a.Width, b.Width), height = std::min(a.Height, b.Height);
  double sum = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sum += std::abs(a.Red(x, y) - b.Red(x, y)) + std::abs(a.Green(x, y) - b.Green(x, y)) +
             std::abs(a.Blue(x, y) - b.Blue(x, y));
  // Three samples a pixel: one pixel that is off by 3 in red alone gives 1.0. Without a common
  // area the result is 255, the largest difference of 8-bit samples, so a check for a small
  // difference fails instead of passing on nothing.
  return width * height > 0 ? sum / (3.0 * width * height) : 255;
}
