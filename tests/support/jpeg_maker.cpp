/*
 * Makes test JPEGs by two routes: cjpeg run on a generated PPM, and EncodeJPEG, which calls
 * libjpeg directly and starts no program. Cjpeg takes an existing picture, MakeJPEG writes its own
 * and can pipe the result through a filter, and CjpegFrame caches by size and options. The last
 * two functions alter a finished datastream, one by patching bytes and the other through exiftool.
 */
#include "tests/support/jpeg_maker.h"

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace {

void RunOrThrow(const std::string& command) {
  std::string output;
  if (RunCommand(command + " 2>&1", &output) != 0) throw std::runtime_error(command + " failed:\n" + output);
}

}  // namespace

TBytes GradientPPM(int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The max avoids dividing by zero for a single column or row. Width 5 gives 0, 63, 127, 191,
      // 255.
      ppm.push_back(std::uint8_t(x * 255 / std::max(1, width - 1)));
      ppm.push_back(std::uint8_t(y * 255 / std::max(1, height - 1)));
      ppm.push_back(std::uint8_t((x + y) * 7));
    }
  return ppm;
}

std::filesystem::path WriteTestPPM(const TempDir& dir, int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Right of the middle column the green gradient runs the other way, which makes the hard
      // edge.
      bool edge = x > width / 2;
      ppm.push_back(std::uint8_t(x * 255 / std::max(1, width - 1)));
      ppm.push_back(std::uint8_t(edge ? 255 - y * 255 / std::max(1, height - 1) : y * 255 / std::max(1, height - 1)));
      // Blue takes multiples of 4 up to 252: x 10, y 0 gives 70 % 64 * 4 = 24.
      ppm.push_back(std::uint8_t((x * 7 + y * 13) % 64 * 4));
    }
  std::filesystem::path path = dir / ("picture" + std::to_string(width) + "x" + std::to_string(height) + ".ppm");
  WriteFileBytes(path, ppm);
  return path;
}

TBytes Cjpeg(const std::filesystem::path& picture, const std::string& options) {
  TempDir out;
  RunOrThrow("cjpeg " + options + " -outfile " + ShellQuote((out / "out.jpg").string()) + " " +
             ShellQuote(picture.string()));
  return ReadFileBytes(out / "out.jpg");
}

std::filesystem::path MakeJPEG(const TempDir& dir, const std::string& name, int width, int height,
                               const std::string& cjpegOptions, const std::string& filter) {
  std::filesystem::path out = dir / (name + ".jpg");
  std::string command = "cjpeg " + cjpegOptions + " " + ShellQuote(WriteTestPPM(dir, width, height).string());
  // The filter goes in unquoted, since it is a command with its own options.
  if (!filter.empty()) command += " | " + filter;
  RunOrThrow(command + " > " + ShellQuote(out.string()));
  return out;
}

const TBytes& CjpegFrame(int width, int height, const std::string& cjpegOptions) {
  // References into a std::map stay valid as it grows, so callers may keep what they get.
  static std::map<std::string, TBytes> made;
  std::string key = std::to_string(width) + "x" + std::to_string(height) + " " + cjpegOptions;
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  TempDir dir;
  WriteFileBytes(dir / "in.ppm", GradientPPM(width, height));
  return made[key] = Cjpeg(dir / "in.ppm", cjpegOptions);
}

TBytes EncodeJPEG(int width, int height, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);  // its error exit ends the program: fine for our own image
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first.
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(3 * std::size_t(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = JSAMPLE(x * 28);
      row[3 * x + 1] = JSAMPLE(y * 36);
      row[3 * x + 2] = 128;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // libjpeg's memory destination allocates the buffer with malloc and leaves freeing it to the
  // caller, so the bytes are copied out first.
  TBytes out(buffer, buffer + length);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

TBytes WithDeclaredSize(TBytes jpeg, int width, int height) {
  // From the FF byte the height is at 5 and 6 and the width at 7 and 8, high byte first: 4000 is
  // written as 0F A0. The bound i + 9 keeps them in range.
  for (std::size_t i = 0; i + 9 <= jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = std::uint8_t(height >> 8);
      jpeg[i + 6] = std::uint8_t(height);
      jpeg[i + 7] = std::uint8_t(width >> 8);
      jpeg[i + 8] = std::uint8_t(width);
      return jpeg;
    }
  throw std::runtime_error("no frame header to declare a size in");
}

TBytes WithExifOrientation(const TempDir& dir, const TBytes& jpeg, int orientation, const std::string& byteOrder,
                           const std::string& name) {
  const std::filesystem::path file = dir / (name + ".jpg");
  WriteFileBytes(file, jpeg);
  // With -n the orientation is given as its number rather than in exiftool's wording.
  std::string command = "exiftool -q -q -overwrite_original -n -Orientation=" + std::to_string(orientation);
  if (!byteOrder.empty()) command += " -ExifByteOrder=" + byteOrder;
  RunOrThrow(command + " " + ShellQuote(file.string()));
  return ReadFileBytes(file);
}
