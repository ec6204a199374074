// The libFuzzer entry of one target; KELVARO_FUZZ_EXERCISE names its reader
// exercise, as the target's row in targets.txt does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_check.h"
#include "platform/core/dialogs.h"

void KELVARO_FUZZ_EXERCISE(const std::uint8_t* data, std::size_t size);

void FuzzFailure(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Warnings of the readers would go to standard error on every input.
  SetDialogSink([](const TDialogRequest&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KELVARO_FUZZ_EXERCISE(data, size);
  return 0;
}
