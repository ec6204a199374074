#include "bitmap360.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

#include "bitmap.h"
#include "container360.h"
#include "container_file.h"
#include "dialogs.h"
#include "exceptions.h"
#include "fit_size.h"
#include "frame_decoder.h"
#include "frame_workers.h"
#include "gdi.h"
#include "out_of_memory.h"

namespace {

// The jobs of a load's readable records, up to the frame that would take the
// frames held past the budget: read from their headers, before any decoding.
std::vector<TFrameJob> PlanFrames(const TContainerFile& file, const std::vector<TFrameRecord>& records, TFrameSize box,
                                  std::int64_t budget) {
  TFrameShapeReader shapes(file, box);
  std::vector<TFrameJob> jobs;
  std::int64_t held = 0;
  for (const TFrameRecord& record : records) {
    TFrameJob job{record, 0};
    try {
      TFrameShape shape = shapes.Read(record);
      job.Bytes = HeldFrameBytes(shape.Held, shape.Gray);
    } catch (const Exception&) {
      // Its decode will say what is wrong.
    }
    held += job.Bytes;
    if (held > budget) break;
    jobs.push_back(job);
  }
  return jobs;
}

// Runs what opens or reads a file; if that fails (missing, unreadable, too
// big), shows the store's one message and raises the silent abort.
template <typename TOpen>
void OpenOrSayWhy(const std::string& fileName, TOpen open) {
  try {
    open();
  } catch (const std::exception&) {
    ShowMessage("No se pudo abrir el fichero: \r\r" + fileName);
    throw EAbort();
  }
}

}  // namespace

void TBitmap360::LoadFromFile(const std::string& fileName) {
  Clear();
  std::optional<TContainerFile> file;
  OpenOrSayWhy(fileName, [&] { file.emplace(fileName); });
  std::int32_t count = file->ReadCount();
  AllocateOrFail([&] { FFrames.resize(std::size_t(count)); });
  std::vector<TFrameRecord> records;
  std::exception_ptr unreadable = file->ReadRecords(count, records);
  // The frames to decode: those before the one that would pass the budget.
  const std::vector<TFrameJob> jobs = PlanFrames(*file, records, {FFitWidth, FFitHeight}, FLoadBudget);

  // Workers decode ahead; this thread takes each frame in turn and does the
  // rest. With one thread, or one frame, it decodes them itself.
  const int threads = int(std::min<std::size_t>(std::size_t(FLoadThreads), jobs.size()));
  std::unique_ptr<TFrameWorkers> workers;
  if (threads > 1)
    workers = std::make_unique<TFrameWorkers>(*file, jobs, threads, TFrameSize{FFitWidth, FFitHeight}, FFrameHeap,
                                              FLoadQueueBytes);
  std::vector<std::uint8_t> datastream;
  std::int64_t held = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // The entry exists before anything of its record is used, so whatever
    // fails leaves the failing frame empty and those after it absent.
    auto& frame = FFrames[std::size_t(i)];
    frame = NewFrameStream();
    if (std::size_t(i) == records.size()) std::rethrow_exception(unreadable);
    if (std::size_t(i) == jobs.size()) throw EOutOfMemory();
    TDecodedFrame decoded;
    if (workers) {
      decoded = workers->Take();
      for (const std::string& warning : decoded.Warnings) ShowWarning(warning);
    } else {
      decoded = DecodeJob(*FDecompressor, *file, jobs[std::size_t(i)], FFrameHeap, datastream);
    }
    if (decoded.Failure) std::rethrow_exception(decoded.Failure);
    frame = std::move(decoded.Image);
    // A frame whose header could not tell its size is counted now.
    FrameLoaded(i, count, held);
  }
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

void TBitmap360::SetLoadThreads(int threads) {
  if (threads < 1) throw ERangeError();
  FLoadThreads = threads;
}

int TBitmap360::DefaultLoadThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

void TBitmap360::LoadFromJPEGFiles(const std::vector<std::string>& files) {
  Clear();
  if (files.size() >= std::size_t(kContainerCountLimit)) throw ERangeError();
  const auto count = std::int32_t(files.size());
  AllocateOrFail([&] { FFrames.resize(std::size_t(count)); });
  TMemoryStream datastream;
  std::int64_t held = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string& file = files[std::size_t(i)];
    auto& frame = FFrames[std::size_t(i)];
    frame = NewFrameStream();
    OpenOrSayWhy(file, [&] { datastream.LoadFromFile(file); });
    try {
      DecodeInto(datastream, *frame);
    } catch (const Exception& e) {
      throw Exception(std::filesystem::path(file).filename().string() + ": " + e.Message());
    }
    FrameLoaded(i, count, held);
  }
}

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
  const int index = Current();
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
    DecodeInto(source, *frame);
  } else {
    frame->CopyFrom(source, 0);
  }
  return frame;
}

void TBitmap360::SetFitBox(int width, int height) {
  if (!IsFitBox(width, height)) throw ERangeError();
  FFitWidth = width;
  FFitHeight = height;
  FDecompressor->SetFitBox(width, height);
}

void TBitmap360::DecodeInto(TStream& datastream, TMemoryStream& frame) {
  frame.SetPosition(0);
  FDecompressor->DecodeFrame(datastream, frame);
}

std::unique_ptr<TBitmap> StretchBitmapRect(const TBitmap& source, int width, int height,
                                           int left, int top, int right, int bottom) {
  return HalftoneStretch(source, width, height, TRect{left, top, right, bottom});
}

std::unique_ptr<TBitmap> StretchBitmap(const TBitmap& source, int width, int height) {
  return StretchBitmapRect(source, width, height, 0, 0, source.Width(), source.Height());
}
