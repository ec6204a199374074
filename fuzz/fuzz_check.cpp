#include "fuzz/fuzz_check.h"

void FillFuzzStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size) {
  stream.Clear();
  if (size) stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
}

// Each sum is stored here, where the compiler must keep it, so that the reads
// are never left out.
volatile std::uint32_t TouchedSum = 0;

std::uint32_t TouchBytes(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = sum * 31 + data[i];
  TouchedSum = sum;
  return sum;
}
