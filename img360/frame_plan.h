// A load planned from the frames' headers before anything is decoded: the
// size each frame will be held at, what its decode needs, and the frames that
// fit the budget and the limits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "img360/fit_size.h"
#include "img360/frame_decoder.h"
#include "img360/load_error.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"

class TFrameSource;

// What the store's decoder would make of each frame of a source fitted to a
// box, from the frame's header alone: read from the first bytes of its
// datastream, or, when the header is longer, from as many as the limits let
// be read before a datastream has shown its header. Warnings are left for the
// decode that shows them.
class TFrameShapeReader {
 public:
  TFrameShapeReader(const TFrameSource& source, TFitBox box, const TInputLimits& limits = kInputLimits);
  ~TFrameShapeReader();
  TFrameShapeReader(const TFrameShapeReader&) = delete;
  TFrameShapeReader& operator=(const TFrameShapeReader&) = delete;

  // The shape of a located frame. Failures are the decoder's, or EReadError.
  TFrameShape Read(std::size_t index);
  // How many bytes of the frame the last Read took in (its whole datastream,
  // or its first bytes when the header was not found in them).
  std::int64_t LastRead() const { return FLastRead; }

 private:
  const TFrameSource& FSource;
  const TInputLimits FLimits;
  std::unique_ptr<TFrameDecoder> FHeaders;
  std::vector<std::uint8_t> FBuffer;
  std::int64_t FLastRead = 0;
};

// One frame to decode: its index in the source, the bytes its decoded image
// is expected to take (0 when its header could not say), every byte its
// decode needs at once (its datastream included), and how much of its
// datastream the decode reads at most: all of it up to what its frame header
// lets a datastream hold (the read stops at its end-of-image marker), or,
// when its header could not be read from its first bytes, only those, which
// then say what is wrong.
struct TFrameJob {
  std::size_t Index = 0;
  std::int64_t Bytes = 0;
  std::int64_t Decode = 0;
  std::int64_t Read = 0;
  bool Refused = false;  // beyond the limits: fails with "Out of memory" unread
};

// The jobs of the source's located frames, up to the frame that would take
// the frames held past the budget (OverBudget then). Planning stops after the
// first frame whose decode is known to fail (a bad header, or beyond the
// limits): the load stops there.
struct TFramePlan {
  std::vector<TFrameJob> Jobs;
  bool OverBudget = false;  // the frame after the jobs would pass the budget
};
TFramePlan PlanFrames(const TFrameSource& source, TFitBox box, std::int64_t budget,
                      const TInputLimits& limits = kInputLimits);

// The first located frame's datastream as a load reads it, for a caller
// that decodes one frame by itself: planned from its header with no budget,
// refused unread (EOutOfMemory) when beyond the limits, and otherwise read no
// further than its decode reads (TFrameSource::ReadDatastream).
std::span<const std::uint8_t> ReadFirstPlannedFrame(const TFrameSource& source, TFrameSize box,
                                                    const TInputLimits& limits, std::vector<std::uint8_t>& buffer);

// A load refused before anything is decoded because its frames, as their
// headers tell them, would not fit the budget together: Frame is the one that
// would pass it (frame 0 alone is too large). Its message is EOutOfMemory's.
class ESpinTooLarge : public ELoadFailureAs<EOutOfMemory> {
 public:
  explicit ESpinTooLarge(int frame) : ELoadFailureAs(FactsOf(frame)), FFrame(frame) {}
  int Frame() const { return FFrame; }

 private:
  static TLoadFacts FactsOf(int frame) {
    TLoadFacts facts{frame == 0 ? TLoadFailureKind::FrameTooLarge : TLoadFailureKind::SpinTooLarge};
    facts.Frame = frame;
    return facts;
  }
  int FFrame;
};
