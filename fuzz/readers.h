// One exercise per reader of outside bytes. Each feeds the bytes to the
// reader, accepts a clean refusal (an Exception of the class library) and
// checks that the reader's object is still whole and usable afterwards. Any
// other outcome is a finding: the fuzzer stops and keeps the input, and the
// ordinary suite, which replays the kept inputs, fails on it.
//
// An exercise is a function of TExerciseFunction's type in a file of its
// own (fuzz/*_reader.cpp); its row in fuzz/targets.txt names it and makes
// both the fuzz target and its place in the replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TExerciseFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct TReaderExercise {
  std::string Target;  // the fuzz target, fuzz_<reader>
  TExerciseFunction Run;
  std::string RealFiles;  // a folder of real files of the kind under tests/data/, or ""
};

// Every row of fuzz/targets.txt, in its order (defined by a source that CMake
// makes from the table).
const std::vector<TReaderExercise>& ReaderExercises();
