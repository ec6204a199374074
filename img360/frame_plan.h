// A load planned from the frames' headers before anything is decoded: the
// size each frame will be held at, and the frames that fit the budget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fit_size.h"
#include "frame_decoder.h"

class TFrameSource;

// What the store's decoder would make of each frame of a source fitted to a
// box, from the frame's header alone: read from the first bytes of its
// datastream, or from all of them when the header is longer. Warnings are
// left for the decode that shows them.
class TFrameShapeReader {
 public:
  TFrameShapeReader(const TFrameSource& source, TFrameSize box);
  ~TFrameShapeReader();
  TFrameShapeReader(const TFrameShapeReader&) = delete;
  TFrameShapeReader& operator=(const TFrameShapeReader&) = delete;

  // The shape of a located frame. Failures are the decoder's, or EReadError.
  TFrameShape Read(std::size_t index);

 private:
  const TFrameSource& FSource;
  std::unique_ptr<TFrameDecoder> FHeaders;
  std::vector<std::uint8_t> FBuffer;
};

// One frame to decode: its index in the source, and the bytes its decoded
// image is expected to take (0 when its header could not say).
struct TFrameJob {
  std::size_t Index = 0;
  std::int64_t Bytes = 0;
};

// The jobs of the source's located frames, up to the frame that would take
// the frames held past the budget.
std::vector<TFrameJob> PlanFrames(const TFrameSource& source, TFrameSize box, std::int64_t budget);
