/*
 * Walks a circular list of frames through one index, which Current repairs on reading and
 * SetCurrent guards on writing, and leaves loading, adding, replacing, copying and resizing to a
 * derived class by throwing.
 */
#include "img360/stream360.h"

#include "img360/frame_decoder.h"
#include "jpeg/jpeg_compressor.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"

TStream360::TStream360(TComponent* owner)
    : FDecompressor(std::make_unique<TFrameDecoder>(owner)),
      FCompressor(std::make_unique<TJPEGFileCompressor>(owner)),
      FPicture(std::make_unique<TPicture>()) {}

TStream360::~TStream360() {
  Clear();
  FDecompressor.reset();
  FCompressor.reset();
  FPicture.reset();
}

int TStream360::Current() {
  if (Count() == 0) {
    // Stored as well as returned, so reading an empty store overwrites the 0 that Clear left.
    FIndex = -1;
  } else if (FIndex < 0) {
    FIndex = 0;
  }
  return FIndex;
}

void TStream360::SetCurrent(int index) {
  if (index >= 0 && index < Count()) FIndex = index;
}

void TStream360::First() {
  if (Count() > 0) SetCurrent(0);
}

void TStream360::Last() {
  if (Count() > 0) SetCurrent(Count() - 1);
}

void TStream360::Next() {
  if (Count() == 0) return;
  // With 3 frames, 2 wraps to 0; a leftover -1 becomes 0 here first, so the step lands on 1.
  if (Current() == Count() - 1) {
    First();
  } else {
    SetCurrent(Current() + 1);
  }
}

void TStream360::Clear() {
  FFrames.clear();
  FIndex = 0;
}

TMemoryStream* TStream360::Frame(int index) const {
  // Must precede the cast below, which would turn a negative index into a huge unsigned one.
  if (index < 0 || index >= Count()) throw EListError();
  return FFrames[std::size_t(index)].get();
}

void TStream360::LoadFromFile(const std::string&) { throw EAbstractError(); }
void TStream360::ReplaceFrame(TStream&, bool, int) { throw EAbstractError(); }
void TStream360::AddFrame(TStream&, bool) { throw EAbstractError(); }
void TStream360::CopyCurrentTo(TPicture&) { throw EAbstractError(); }
void TStream360::ResizeFrames(int, int) { throw EAbstractError(); }
