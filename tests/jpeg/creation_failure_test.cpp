// A component whose library object cannot be made whole: each of the
// library's memory requests while a decompressor or compressor is being
// created fails in turn. Construction then fails with "Out of memory" and
// nothing the library had already taken is left behind.
//
// The library takes its memory through jpeg_get_small and jpeg_get_large,
// which this program replaces (the library calls them through its symbol
// table) with versions that count the blocks held and refuse the n-th request.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

#include "jpeg/jpeg_compressor.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"

namespace {

using TGet = void* (*)(j_common_ptr, std::size_t);
using TFree = void (*)(j_common_ptr, void*, std::size_t);

template <class F>
F Library(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

long gRequests = 0;
long gBlocksHeld = 0;
long gGranted = -1;  // requests granted before memory runs out; below 0: it never does
long gRefused = 0;

void* Get(TGet real, j_common_ptr info, std::size_t size) {
  // The library retries a refused request with less slack, so once memory
  // runs out every later request is refused too.
  if (gGranted >= 0 && gRequests >= gGranted) {
    ++gRefused;
    return nullptr;
  }
  ++gRequests;
  void* block = real(info, size);
  if (block) ++gBlocksHeld;
  return block;
}

}  // namespace

extern "C" {

void* jpeg_get_small(j_common_ptr info, std::size_t size) {
  static const TGet real = Library<TGet>("jpeg_get_small");
  return Get(real, info, size);
}

void jpeg_free_small(j_common_ptr info, void* block, std::size_t size) {
  static const TFree real = Library<TFree>("jpeg_free_small");
  --gBlocksHeld;
  real(info, block, size);
}

void* jpeg_get_large(j_common_ptr info, std::size_t size) {
  static const TGet real = Library<TGet>("jpeg_get_large");
  return Get(real, info, size);
}

void jpeg_free_large(j_common_ptr info, void* block, std::size_t size) {
  static const TFree real = Library<TFree>("jpeg_free_large");
  --gBlocksHeld;
  real(info, block, size);
}

}  // extern "C"

namespace {

struct CreationCase {
  const char* name;
  std::function<void()> create;
};

void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class CreationFailure : public ::testing::TestWithParam<CreationCase> {};

TEST_P(CreationFailure, LeavesNoLibraryMemoryBehind) {
  gRequests = 0;
  gBlocksHeld = 0;
  GetParam().create();
  ASSERT_GT(gRequests, 1) << "the replacements are not the ones the library calls";
  ASSERT_EQ(gBlocksHeld, 0) << "a whole component gives back all it took";

  // Memory running out at each request in turn, until creation needs no more.
  int failures = 0;
  for (long granted = 0;; ++granted) {
    SCOPED_TRACE(std::to_string(granted) + " requests granted");
    gRequests = 0;
    gRefused = 0;
    gBlocksHeld = 0;
    gGranted = granted;
    bool created = false;
    try {
      GetParam().create();
      created = true;
    } catch (const EOutOfMemory&) {
      ++failures;
    }
    gGranted = -1;
    EXPECT_EQ(gBlocksHeld, 0);
    if (created) {
      EXPECT_EQ(gRefused, 0) << "succeeded although a request was refused";
      break;
    }
  }
  EXPECT_GE(failures, 2) << "the refusals reached past the first request";
}

INSTANTIATE_TEST_SUITE_P(
    Components, CreationFailure,
    ::testing::Values(CreationCase{"Decompressor", [] { TJPEGStreamDecompressor decompressor(nullptr); }},
                      CreationCase{"Compressor", [] { TJPEGStreamCompressor compressor(nullptr); }}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

}  // namespace
