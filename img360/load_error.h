// What a failed load knows about itself, raised where it is known: the
// container reader (its count, the record it stopped at), the file-list
// source (a frame file gone), the decoder (not a JPEG datastream), the plan
// (the budget). The exception keeps the type and message the load has always
// raised (EReadError, ERangeError, EOutOfMemory, the decoder's), so callers
// that catch those are unchanged; whoever says the failure to the user reads
// its facts, never its message.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// The frame of a container a failure belongs to; kWholeFile when it belongs
// to the file itself: opening it, its frame count, or a JPEG file given as a
// frame of its own.
constexpr int kWholeFile = -1;

enum class TLoadFailureKind {
  CannotOpen,       // Error: the system's errno
  Folder,           // a folder where a file was wanted
  NotAFile,         // a FIFO, a device, a socket
  Empty,            // a container of 0 bytes
  CountCutShort,    // Size: 1 to 3 bytes, too few for the count
  NoFrameCount,     // the first four bytes are no count (negative, or too large)
  CountPastTheEnd,  // Count: more frames than the Size bytes can hold
  TooManyFrames,    // Count: more frames than a spin may have
  CutShort,         // a frame's record runs past the end of the file
  Vanished,         // a frame file gone, or cut short, since it was found (Error)
  FrameTooLarge,    // a frame beyond the memory a frame may take
  SpinTooLarge,     // frames 0 to Frame beyond the memory a spin may take
  NotJPEG,          // Detail: the first two bytes, "0x68 0x65"
  Damaged,          // Detail: the library's words
};

struct TLoadFacts {
  TLoadFacts() = default;
  explicit TLoadFacts(TLoadFailureKind kind) : Kind(kind) {}

  TLoadFailureKind Kind = TLoadFailureKind::Damaged;
  std::string Path;          // the file said; empty until the raiser's caller knows it
  std::optional<int> Frame;  // a container's frame, kWholeFile, or not known yet
  int Error = 0;             // errno, when the system said why
  int Good = -1;             // frames stored before the failure; -1 before the store knows
  std::int64_t Count = 0;    // the frame count read, when it is at fault
  std::int64_t Size = 0;     // the file's bytes, when they are at fault
  std::string Detail;        // what the kind names (first bytes, the library's words)
};

// The facts, carried beside the exception the load raises (ELoadFailureAs).
// Those who learn more on the way out (the path, the frame, the frames good)
// add it to the exception they caught before raising it on.
class ELoadFailure {
 public:
  explicit ELoadFailure(TLoadFacts facts) : FFacts(std::move(facts)) {}
  virtual ~ELoadFailure() = default;
  const TLoadFacts& Facts() const { return FFacts; }
  TLoadFacts& Facts() { return FFacts; }

 private:
  TLoadFacts FFacts;
};

// The exception the load has always raised (TRaised, with its message), with
// the facts.
template <class TRaised>
class ELoadFailureAs : public TRaised, public ELoadFailure {
 public:
  explicit ELoadFailureAs(TLoadFacts facts) : ELoadFailure(std::move(facts)) {}
  ELoadFailureAs(std::string message, TLoadFacts facts) : TRaised(std::move(message)), ELoadFailure(std::move(facts)) {}
};

// The facts a failure carries; none when it carries none.
std::optional<TLoadFacts> LoadFactsOf(std::exception_ptr failure);

// The failure with `add` applied to its facts. A failure without any (a
// decoder's message, memory that ran out) is raised again as the same kind
// of exception with its message and the facts its kind tells; the silent
// abort passes as it is.
std::exception_ptr AddLoadFacts(std::exception_ptr failure, const std::function<void(TLoadFacts&)>& add);

// Runs `work`; a failure carrying facts has `add` applied to them first.
template <class TWork, class TAdd>
auto AddingLoadFacts(TWork&& work, TAdd&& add) {
  try {
    return work();
  } catch (ELoadFailure& failure) {
    add(failure.Facts());
    throw;
  }
}
