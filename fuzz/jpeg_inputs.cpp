/*
 * Sizes up inputs before they are decoded, and supplies the known datastream and the input file,
 * both set up once per process.
 */
#include "fuzz/jpeg_inputs.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "jpeg/jpeg_markers.h"
#include "platform/core/scope_guard.h"
#include "platform/core/streams.h"

#include "tests/support/jpeg_maker.h"

std::int64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
  std::int64_t pixels = 0;
  // Every offset is tried without following segment lengths, so header-like bytes inside other
  // data count too. Nine bytes must remain, as the width ends at i + 8; height bytes 00 07 and
  // width bytes 00 09 add 63.
  for (std::size_t i = 0; i + 9 <= size; ++i) {
    if (data[i] != 0xFF) continue;
    if (!IsFrameHeader(data[i + 1])) continue;
    std::int64_t height = data[i + 5] << 8 | data[i + 6];
    std::int64_t width = data[i + 7] << 8 | data[i + 8];
    pixels += width * height;
  }
  return pixels;
}

const std::vector<std::uint8_t>& KnownDatastream() {
  static const std::vector<std::uint8_t> bytes = EncodeJPEG(kKnownWidth, kKnownHeight, false);
  return bytes;
}

const std::string& WriteFuzzFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("kelvaro-fuzz-" + std::to_string(::getpid()) + ".360")).string();
  // Made after path, so destroyed before it: the name is still there when the file is removed.
  static const auto removeAtExit = OnScopeExit([] { std::remove(path.c_str()); });
  TMemoryStream file;
  if (size) file.WriteBuffer(data, std::int64_t(size));
  file.SaveToFile(path);
  return path;
}
