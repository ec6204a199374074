// What every reader exercise relies on: a check that stops the run with a
// message (the fuzzer keeps the input), and the bytes as a memory stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/streams.h"

// Stops the fuzzer (abort) or fails the replaying test (throws); each of the
// two programs defines it.
[[noreturn]] void FuzzFailure(const char* file, int line, const char* what);

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFailure(__FILE__, __LINE__, #condition))

// A memory stream holding the bytes, at position 0.
void FillFuzzStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size);

// Reads every byte of the block, so that the sanitizers see it all.
std::uint32_t TouchBytes(const std::uint8_t* data, std::size_t size);
