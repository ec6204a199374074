// One exercise per reader of outside bytes. Each feeds the bytes to the
// reader, accepts a clean refusal (an Exception of the class library) and
// checks that the reader's object is still whole and usable afterwards. Any
// other outcome is a finding: the fuzzer stops and keeps the input, and the
// ordinary suite, which replays the kept inputs (tests/data/fuzz/<target>/),
// fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TExerciseFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct TReaderExercise {
  std::string Target;          // the fuzz target, fuzz_<reader>
  TExerciseFunction Run;
  std::string TestDataFolder;  // real files of the kind under tests/data/, or ""
};

// Each exercise file registers its exercises at start-up.
struct TExerciseRegistration {
  explicit TExerciseRegistration(TReaderExercise exercise);
};
const std::vector<TReaderExercise>& ReaderExercises();

// TBitmap::LoadFromStream.
void ExerciseBitmapReader(const std::uint8_t* data, std::size_t size);
// TJPEGFileDecompressor::DecompressToPicture with the default settings, and
// with grayscale output.
void ExerciseDecoderDefault(const std::uint8_t* data, std::size_t size);
void ExerciseDecoderGray(const std::uint8_t* data, std::size_t size);
// TJPEGBitmap::LoadFromStream.
void ExerciseJPEGPicture(const std::uint8_t* data, std::size_t size);
// TBitmap360::LoadFromFile on a container written for the purpose.
void ExerciseStoreReader(const std::uint8_t* data, std::size_t size);
// The .cur reader of the cursor table.
void ExerciseCursorReader(const std::uint8_t* data, std::size_t size);
// The window shape record reader (Mask2).
void ExerciseShapeReader(const std::uint8_t* data, std::size_t size);
