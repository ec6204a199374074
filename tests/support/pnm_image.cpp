/*
 * Reads a binary PGM or PPM file whole into memory and turns it into a TPNMImage. The first two
 * bytes choose one or three channels, one position then moves through width, height and maximum
 * value, and the samples are copied from where it stops.
 */
#include "tests/support/pnm_image.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "tests/support/test_files.h"

namespace {

// The next header number, skipping white space and comments.
int HeaderNumber(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
    if (bytes[at] == '#')
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    else
      ++at;
  }
  int value = 0;
  std::size_t digits = 0;
  // Nine digits at most keep the value under 1,000,000,000, which a 32-bit int holds.
  for (; at < bytes.size() && std::isdigit(bytes[at]) && digits < 9; ++at, ++digits)
    value = value * 10 + (bytes[at] - '0');
  if (digits == 0) throw std::runtime_error("PNM header number expected");
  return value;
}

}  // namespace

TPNMImage ReadPNM(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
    throw std::runtime_error(path.string() + " is not a binary PGM or PPM file");
  TPNMImage image;
  image.Channels = bytes[1] == '5' ? 1 : 3;
  std::size_t at = 2;
  image.Width = HeaderNumber(bytes, at);
  image.Height = HeaderNumber(bytes, at);
  if (HeaderNumber(bytes, at) != 255) throw std::runtime_error(path.string() + ": only 8-bit samples are read");
  ++at;  // the single white space before the samples
  // Widened before multiplying: 50000 by 50000 by 3 is 7,500,000,000, too large for an int.
  std::size_t count = std::size_t(image.Width) * std::size_t(image.Height) * std::size_t(image.Channels);
  // Also catches a file that ends with its header, where `at` is now one past the end.
  if (bytes.size() < at + count) throw std::runtime_error(path.string() + " is cut short");
  image.Samples.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + count));
  return image;
}
