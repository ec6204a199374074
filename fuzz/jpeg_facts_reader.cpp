#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "tools/k360/jpeg_facts.h"

// k360 info's reading of a frame header: it must stop quietly at anything it
// cannot follow and never read past the bytes it was given (ASan).
void ExerciseJPEGFacts(const std::uint8_t* data, std::size_t size) {
  const TJPEGFacts facts = ReadJPEGFacts(data, size);
  if (!facts.Found) {
    FUZZ_CHECK(facts.Width == 0 && facts.Height == 0 && facts.Components == 0);
    return;
  }
  FUZZ_CHECK(size >= 4 && data[0] == 0xFF && data[1] == 0xD8);
  FUZZ_CHECK(facts.Width >= 0 && facts.Width <= 0xFFFF && facts.Height >= 0 && facts.Height <= 0xFFFF);
  FUZZ_CHECK(facts.Components >= 0 && facts.Components <= 0xFF);
}
