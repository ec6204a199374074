#include "bitmap360.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <thread>

#include "bitmap.h"
#include "container360.h"
#include "dialogs.h"
#include "exceptions.h"
#include "fit_size.h"
#include "frame_decoder.h"
#include "frame_workers.h"
#include "gdi.h"
#include "out_of_memory.h"

namespace {

// Every record of the container that can be read, with the failure that stops
// the reading (null when all can be).
std::exception_ptr ReadRecords(TMemoryStream& image, std::int32_t count, std::vector<TFrameRecord>& records) {
  try {
    ReadFrameRecords(image, count, records);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Gives the container image before `end` back to the system, in whole steps
// of 2 MiB (a huge page) beyond `released`, which it advances: the frames
// there are decoded, and a container of camera-size frames would otherwise
// stay in memory beside all its frames for the whole load. The bytes there
// read as zeros afterwards; nothing reads them again. Each call costs a TLB
// flush on every core, so small steps are not worth one.
void ReleaseImageBefore(TMemoryStream& image, std::int64_t end, std::uintptr_t& released) {
  constexpr std::uintptr_t kStep = std::uintptr_t(2) << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(image.Memory());
  const std::uintptr_t from = std::max(released, (start + kStep - 1) / kStep * kStep);
  const std::uintptr_t to = (start + std::uintptr_t(end)) / kStep * kStep;
  if (to <= from) return;
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  released = to;
}

// The jobs of a load's readable records, up to the frame that would take the
// frames held past the budget: read from their headers, before any decoding.
std::vector<TFrameJob> PlanFrames(TMemoryStream& image, const std::vector<TFrameRecord>& records, TFrameSize box,
                                  std::int64_t budget) {
  // Headers only, so warnings stay for the decode that shows them.
  TFrameDecoder headers(nullptr);
  headers.OnWarning = [](const std::string&) {};
  headers.SetFitBox(box.Width, box.Height);
  std::vector<TFrameJob> jobs;
  std::int64_t held = 0;
  for (const TFrameRecord& record : records) {
    TFrameJob job{{image.Memory() + record.Offset, std::size_t(record.Length)}, 0};
    try {
      TFrameShape shape = headers.ReadShape(job.Datastream);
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

// The file's bytes into the stream, positioned at their start. A file that
// cannot be read into memory (missing, unreadable, too big) shows the store's
// one message and raises the silent abort.
void LoadWholeFile(TMemoryStream& stream, const std::string& fileName) {
  try {
    stream.LoadFromFile(fileName);
  } catch (const std::exception&) {
    ShowMessage("No se pudo abrir el fichero: \r\r" + fileName);
    throw EAbort();
  }
  stream.SetPosition(0);
}

}  // namespace

void TBitmap360::LoadFromFile(const std::string& fileName) {
  Clear();
  // Huge pages where the system gives them: the image is touched once, and
  // faulting it in page by page costs more than reading it.
  TMemoryStream image(std::make_shared<TBlockHeap>(1));
  LoadWholeFile(image, fileName);
  std::int32_t count = ReadFrameCount(image);
  AllocateOrFail([&] { FFrames.resize(std::size_t(count)); });
  std::vector<TFrameRecord> records;
  std::exception_ptr unreadable = ReadRecords(image, count, records);
  // The frames to decode: those before the one that would pass the budget.
  const std::vector<TFrameJob> jobs = PlanFrames(image, records, {FFitWidth, FFitHeight}, FLoadBudget);

  // Workers decode ahead; this thread takes each frame in turn and does the
  // rest. With one thread, or one frame, it decodes them itself.
  const int threads = int(std::min<std::size_t>(std::size_t(FLoadThreads), jobs.size()));
  std::unique_ptr<TFrameWorkers> workers;
  if (threads > 1)
    workers = std::make_unique<TFrameWorkers>(jobs, threads, TFrameSize{FFitWidth, FFitHeight}, FFrameHeap,
                                              FLoadQueueBytes);
  std::int64_t held = 0;
  std::uintptr_t released = 0;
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
      decoded = DecodeJob(*FDecompressor, jobs[std::size_t(i)], FFrameHeap);
    }
    if (decoded.Failure) std::rethrow_exception(decoded.Failure);
    frame = std::move(decoded.Image);
    // Every record up to this one is decoded (the next length field stays).
    ReleaseImageBefore(image, std::size_t(i) + 1 < records.size() ? records[std::size_t(i) + 1].Offset - 4
                                                                  : image.Size(),
                       released);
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
    LoadWholeFile(datastream, file);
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
  TMemoryStream* frame = FFrames[std::size_t(Current())].get();
  if (!frame) {
    TMemoryStream nothing;
    picture.Bitmap().LoadFromStream(nothing);
    return;
  }
  frame->SetPosition(0);
  picture.Bitmap().LoadFromStream(*frame);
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
