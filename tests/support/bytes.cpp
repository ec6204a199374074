/*
 * Builds byte vectors by appending; Concat extends its own by-value copy of a.
 */
#include "tests/support/bytes.h"

#include "platform/core/little_endian.h"

TBytes Concat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TBytes Int32Bytes(std::int32_t value) {
  TBytes bytes;
  AppendI32LE(bytes, value);
  return bytes;
}
