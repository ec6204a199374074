#include "img360/bitmap360.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>

#include "img360/fit_size.h"
#include "img360/frame_decoder.h"
#include "img360/frame_plan.h"
#include "img360/frame_source.h"
#include "img360/frame_workers.h"
#include "img360/load_error.h"
#include "platform/core/bitmap.h"
#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "platform/core/gdi.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/usable_cpus.h"

void TBitmap360::LoadFromFile(const std::string& fileName) {
  const TBlockHeap::TReuse reuse(*FFrameHeap);
  Clear();
  std::optional<TContainerSource> source;
  try {
    source.emplace(fileName);
  } catch (const ECannotOpen&) {
    RaiseLoadFailure(std::current_exception());
  }
  LoadFrom(*source);
}

void TBitmap360::LoadFrom(TFrameSource& source) {
  // The frames given up are written over by the new ones: memory whose pages
  // are in place already, where fresh memory faults in and is cleared first.
  // What the new frames do not take goes back when the load ends.
  const TBlockHeap::TReuse reuse(*FFrameHeap);
  Clear();
  // What fails says how many frames were stored before it.
  int stored = 0;
  AddingLoadFacts([&] { LoadFrames(source, stored); },
                  [&stored](TLoadFacts& facts) {
                    if (facts.Good < 0) facts.Good = stored;
                  });
}

void TBitmap360::LoadFrames(TFrameSource& source, int& stored) {
  const std::int32_t count = source.Count();
  // More frames than a spin may have: refused as a count out of range, before
  // anything is sized by it.
  if (count > FInputLimits.SpinFrames) {
    TLoadFacts facts{TLoadFailureKind::TooManyFrames};
    facts.Frame = kWholeFile;
    facts.Count = count;
    throw ELoadFailureAs<ERangeError>(std::move(facts));
  }
  AllocateOrFail([&] { FFrames.resize(std::size_t(count)); });
  const std::exception_ptr unlocated = source.Locate(count);
  // The frames to decode: those before the one that would pass the budget,
  // in the order they are stored.
  TFramePlan plan = PlanFrames(source, {FFitWidth, FFitHeight}, FLoadBudget, FInputLimits);
  std::vector<TFrameJob> jobs = std::move(plan.Jobs);
  const std::size_t planned = jobs.size();
  // Frames that would not fit the budget together are refused before any
  // is decoded: the frame that would pass it is left empty, the rest absent.
  if (plan.OverBudget) {
    FFrames[planned] = NewFrameStream();
    std::rethrow_exception(source.Explain(planned, std::make_exception_ptr(ESpinTooLarge(int(planned)))));
  }
  std::vector<int> order(std::size_t(count), 0);
  for (std::int32_t i = 0; i < count; ++i) order[std::size_t(i)] = i;
  if (FLoadOrder == TLoadOrder::Spread) {
    order = SpreadOrder(count);
    std::vector<TFrameJob> spread;
    spread.reserve(planned);
    for (int index : order)
      if (std::size_t(index) < planned) spread.push_back(jobs[std::size_t(index)]);
    jobs = std::move(spread);
  }

  // Workers decode ahead; this thread takes each frame in turn, decoding too
  // while it waits, and does the rest.
  const int threads = int(std::clamp<std::size_t>(planned, 1, std::size_t(FLoadThreads)));
  TFrameWorkers workers(source, std::move(jobs), threads, TFrameSize{FFitWidth, FFitHeight}, FFrameHeap,
                        FLoadQueueBytes, FLoadBudget, FInputLimits, FColourTarget);
  std::int64_t held = 0;
  for (const int i : order) {
    // The entry exists before anything of its frame is used, so whatever
    // fails leaves the failing frame empty and those not stored absent.
    auto& frame = FFrames[std::size_t(i)];
    frame = NewFrameStream();
    const auto index = std::size_t(i);
    if (index >= source.Located()) RaiseLoadFailure(source.Explain(index, unlocated));
    if (index >= planned) std::rethrow_exception(source.Explain(index, std::make_exception_ptr(EOutOfMemory())));
    TDecodedFrame decoded = workers.Take();
    for (const std::string& warning : decoded.Warnings) OnWarning ? OnWarning(warning) : ShowWarning(warning);
    if (decoded.Failure) std::rethrow_exception(source.Explain(index, decoded.Failure));
    frame = std::move(decoded.Image);
    // A frame whose header could not tell its size is counted now.
    try {
      FrameLoaded(i, count, held);
    } catch (const EOutOfMemory&) {
      std::rethrow_exception(source.Explain(index, std::current_exception()));
    }
    ++stored;
  }
}

void TBitmap360::KeepFirstFrames(int count) {
  if (count <= 0 || count > Count()) throw ERangeError();
  for (int i = 0; i < count; ++i)
    if (!Holds(i)) throw ERangeError();
  FFrames.resize(std::size_t(count));
  if (FLayouts.size() > FFrames.size()) FLayouts.resize(FFrames.size());
  Last();
}

bool TBitmap360::Holds(int index) const {
  if (index < 0 || index >= Count()) return false;
  const auto& frame = FFrames[std::size_t(index)];
  return frame && frame->Size() > 0;
}

int TBitmap360::NearestHeld(int index) const {
  const int count = Count();
  if (count == 0) return -1;
  index = ((index % count) + count) % count;
  for (int distance = 0; distance <= count / 2; ++distance) {
    if (Holds((index - distance + count) % count)) return (index - distance + count) % count;
    if (Holds((index + distance) % count)) return (index + distance) % count;
  }
  return -1;
}

std::shared_ptr<TMemoryStream> TBitmap360::SharedFrame(int index) const {
  if (index < 0 || index >= Count()) throw EListError();
  return FFrames[std::size_t(index)];
}

void TBitmap360::PutFrame(int index, int count, std::shared_ptr<TMemoryStream> frame) {
  if (index < 0 || index >= count) throw ERangeError();
  if (Count() != count) FFrames.resize(std::size_t(count));
  if (FIndex >= count) FIndex = 0;
  FFrames[std::size_t(index)] = std::move(frame);
}

std::vector<int> SpreadOrder(int count) {
  std::vector<int> order;
  if (count <= 0) return order;
  order.reserve(std::size_t(count));
  std::vector<bool> taken(std::size_t(count), false);
  auto take = [&](int index) {
    if (!taken[std::size_t(index)]) {
      taken[std::size_t(index)] = true;
      order.push_back(index);
    }
  };
  take(0);
  // Once the parts are no wider than a frame every frame has been taken.
  for (std::int64_t parts = 2; order.size() < std::size_t(count); parts *= 2)
    for (std::int64_t j = 1; j < parts; j += 2) take(int(j * count / parts));
  return order;
}

void TBitmap360::FrameLoaded(std::int32_t index, std::int32_t count, std::int64_t& held) {
  auto& frame = FFrames[std::size_t(index)];
  held += frame->Size();
  if (held > FLoadBudget) {
    frame = NewFrameStream();
    throw EOutOfMemory();
  }
  SetCurrent(index);
  if (OnImageLoaded) {
    OnImageLoaded(this);
    // A handler must not change the frame list; if one did, stop before
    // touching entries that are gone.
    if (Count() != count) throw EInvalidOperation("Frame list changed while loading");
  }
}

void TBitmap360::SetInputLimits(const TInputLimits& limits) {
  FInputLimits = limits;
  FDecompressor->SetLimits(limits);
}

void TBitmap360::SetLoadThreads(int threads) {
  if (threads < 1) throw ERangeError();
  FLoadThreads = threads;
}

int TBitmap360::DefaultLoadThreads() { return UsableCPUs(); }

void TBitmap360::ReplaceFrame(TStream& source, bool decode, int index) {
  if (index >= Count()) {
    AddFrame(source, decode);
    return;
  }
  if (index < 0) throw EListError();
  FFrames[std::size_t(index)] = MakeFrame(source, decode);
}

void TBitmap360::AddFrame(TStream& source, bool decode) {
  auto frame = MakeFrame(source, decode);
  FFrames.push_back(std::move(frame));
  Last();
}

void TBitmap360::CopyCurrentTo(TPicture& picture) {
  if (Count() == 0) return;
  CopyFrameTo(Current(), picture);
}

void TBitmap360::CopyFrameTo(int index, TPicture& picture) {
  if (index < 0 || index >= Count()) throw EListError();
  const std::shared_ptr<TMemoryStream>& frame = FFrames[std::size_t(index)];
  if (!frame) {
    TMemoryStream nothing;
    picture.Bitmap().LoadFromStream(nothing);
    return;
  }
  if (const std::optional<TBMPLayout>& layout = LayoutOf(index)) {
    picture.Bitmap().LoadInPlace(*layout, frame->Memory(), frame);
    return;
  }
  frame->SetPosition(0);
  picture.Bitmap().LoadFromStream(*frame);
}

const std::optional<TBMPLayout>& TBitmap360::LayoutOf(int index) {
  const std::shared_ptr<TMemoryStream>& frame = FFrames[std::size_t(index)];
  if (FLayouts.size() < FFrames.size()) FLayouts.resize(FFrames.size());
  TFrameLayout& known = FLayouts[std::size_t(index)];
  // Owner comparison: a live weak pointer to another stream, or an expired
  // one, never matches.
  const bool same = !known.Of.expired() && !known.Of.owner_before(frame) && !frame.owner_before(known.Of);
  if (!same) {
    known = {};
    frame->SetPosition(0);
    known.Layout = ReadBMPLayout(*frame);
    known.Of = frame;
  }
  return known.Layout;
}

void TBitmap360::ResizeFrames(int width, int height) {
  for (int i = 0; i < Count(); ++i) {
    SetCurrent(i);
    auto& frame = FFrames[std::size_t(i)];
    // An empty stream holds a 0 x 0 picture, rescaled like any other.
    if (frame) {
      frame->SetPosition(0);
      FPicture->Bitmap().LoadFromStream(*frame);
      std::unique_ptr<TBitmap> stretched = StretchBitmap(FPicture->Bitmap(), width, height);
      // A fresh stream: the frame holds exactly the new image, and a failure
      // keeps the old one.
      auto resized = NewFrameStream();
      stretched->SaveToStream(*resized);
      frame = std::move(resized);
    }
    if (OnImageResized) OnImageResized(this);
  }
}

std::unique_ptr<TMemoryStream> TBitmap360::MakeFrame(TStream& source, bool decode) {
  source.SetPosition(0);
  auto frame = NewFrameStream();
  if (decode) {
    // The library reads the datastream in place.
    std::vector<std::uint8_t> datastream;
    AllocateOrFail([&] { datastream.resize(std::size_t(std::max<std::int64_t>(0, source.Size()))); });
    datastream.resize(std::size_t(source.Read(datastream.data(), std::int64_t(datastream.size()))));
    FDecompressor->DecodeFrame(datastream, *frame);
  } else {
    frame->CopyFrom(source, 0);
  }
  return frame;
}

void TBitmap360::SetColourTarget(std::shared_ptr<const TColourTarget> target) {
  FColourTarget = target ? std::move(target) : TColourTarget::SRGB();
  FDecompressor->SetColourTarget(FColourTarget);
}

void TBitmap360::SetFitBox(int width, int height) {
  if (!IsFitBox(width, height)) throw ERangeError();
  FFitWidth = width;
  FFitHeight = height;
  FDecompressor->SetFitBox(width, height);
}

std::unique_ptr<TBitmap> StretchBitmapRect(const TBitmap& source, int width, int height, int left, int top, int right,
                                           int bottom) {
  return HalftoneStretch(source, width, height, TRect{left, top, right, bottom});
}

std::unique_ptr<TBitmap> StretchBitmap(const TBitmap& source, int width, int height) {
  return StretchBitmapRect(source, width, height, 0, 0, source.Width(), source.Height());
}
