/*
 * Writes PNG files through libpng's low-level calls and reads them back through its simplified
 * png_image interface. Failures inside libpng come back as a false result or a message, and the
 * two public functions turn them into exceptions.
 */
#include "tests/k360/png_files.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Only C objects live across the library's error jump.
bool WriteWithLibpng(FILE* file, const TPNGFile* png, png_bytep* rows) {
  png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = write ? png_create_info_struct(write) : nullptr;
  // info stays null when either structure could not be made, so one test covers both.
  if (!info) {
    png_destroy_write_struct(&write, nullptr);
    return false;
  }
  // A libpng error in the calls below jumps back here with a nonzero value. write and info are set
  // before this point and not changed after, so both can still be freed.
  if (setjmp(png_jmpbuf(write))) {
    png_destroy_write_struct(&write, &info);
    return false;
  }
  png_init_io(write, file);
  png_set_IHDR(write, info, png_uint_32(png->Width), png_uint_32(png->Height), png->BitDepth, png->ColorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!png->Palette.empty())
    png_set_PLTE(write, info, reinterpret_cast<png_const_colorp>(png->Palette.data()), int(png->Palette.size() / 3));
  if (!png->Alpha.empty()) png_set_tRNS(write, info, png->Alpha.data(), int(png->Alpha.size()), nullptr);
  png_write_info(write, info);
  png_write_image(write, rows);
  png_write_end(write, info);
  png_destroy_write_struct(&write, &info);
  return true;
}

}  // namespace

void WritePNG(const std::filesystem::path& path, const TPNGFile& png) {
  // The row length follows from the data, whatever the bit depth and colour type: 48 bytes in 2
  // rows give 24 each. Rows must be equally long, and Height at least 1.
  const std::size_t stride = png.Rows.size() / std::size_t(png.Height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < png.Height; ++y) rows.push_back(const_cast<png_bytep>(png.Rows.data() + std::size_t(y) * stride));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create " + path.string());
  const bool written = WriteWithLibpng(file, &png, rows.data());
  std::fclose(file);
  if (!written) throw std::runtime_error("libpng could not write " + path.string());
}

TRGBPixels ReadPNGPixels(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(path.string() + ": " + image.message);
  // The format must be set before PNG_IMAGE_SIZE, which counts 3 bytes a pixel from it.
  image.format = PNG_FORMAT_RGB;
  TRGBPixels pixels;
  pixels.Width = int(image.width);
  pixels.Height = int(image.height);
  pixels.RGB.resize(PNG_IMAGE_SIZE(image));
  // Without a background colour, transparent pixels are blended onto the buffer, which resize
  // filled with zeros, so onto black. A row stride of 0 means rows without padding.
  if (!png_image_finish_read(&image, nullptr, pixels.RGB.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + ": " + image.message);
  }
  return pixels;
}
