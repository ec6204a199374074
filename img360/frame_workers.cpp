#include "img360/frame_workers.h"

#include <algorithm>
#include <system_error>

#include "img360/frame_decoder.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

namespace {

// Reads a job's datastream into the buffer and decodes it with the decoder
// into a new stream of the heap; a failure is returned, not raised.
TDecodedFrame DecodeJob(TFrameDecoder& decoder, const TFrameSource& source, const TFrameJob& job,
                        const std::shared_ptr<TBlockHeap>& heap, std::vector<std::uint8_t>& buffer) {
  TDecodedFrame done;
  try {
    // Refused from its header: nothing of it is read.
    if (job.Refused) throw EOutOfMemory();
    auto image = std::make_unique<TMemoryStream>(heap);
    decoder.DecodeFrame(source.ReadDatastream(job.Index, buffer, job.Read), *image);
    done.Image = std::move(image);
  } catch (...) {
    done.Failure = std::current_exception();
  }
  return done;
}

}  // namespace

std::int64_t LoadScratchBytes(int threads, std::int64_t decodeBytes, std::int64_t budget) {
  // Divided, not multiplied: a large limit times many threads cannot overflow.
  const std::int64_t most = std::max<std::int64_t>(1, budget / std::max<std::int64_t>(1, decodeBytes));
  return decodeBytes * std::clamp<std::int64_t>(threads, 1, most);
}

TFrameWorkers::TFrameWorkers(const TFrameSource& source, std::vector<TFrameJob> jobs, int threads, TFitBox box,
                             std::shared_ptr<TBlockHeap> heap, std::int64_t queueBytes, std::int64_t budget,
                             const TInputLimits& limits, std::shared_ptr<const TColourTarget> colour)
    : FSource(source),
      FJobs(std::move(jobs)),
      FHeap(std::move(heap)),
      FQueueBytes(queueBytes),
      FScratchBytes(LoadScratchBytes(threads, limits.DecodeBytes, budget)),
      FSlots(FJobs.size()) {
  // The decoders are made here, on the loading thread, like every component:
  // the taker's first, then one for each worker, as many as the threads (the
  // taker's decodes only the frame it waits for while every worker is busy).
  const int decoders = threads > 1 ? threads + 1 : 1;
  for (int i = 0; i < decoders; ++i) {
    auto decoding = std::make_unique<TDecoding>();
    decoding->Decoder = std::make_unique<TFrameDecoder>(nullptr);
    decoding->Decoder->SetFitBox(box.Width, box.Height, box.Detail);
    decoding->Decoder->SetLimits(limits);
    decoding->Decoder->SetColourTarget(colour);
    // Warnings are kept for the loading thread to show in file order.
    decoding->Decoder->OnWarning = [&warnings = decoding->Warnings](const std::string& warning) {
      warnings.push_back(warning);
    };
    FDecodings.push_back(std::move(decoding));
  }
  for (std::size_t i = 1; i < FDecodings.size(); ++i) {
    TDecoding& decoding = *FDecodings[i];
    // A worker told to stop leaves the frame it decodes at its next row.
    decoding.Decoder->OnProgressReport = [&decoding](TObject*) {
      if (decoding.Stop.stop_requested()) throw EAbort();
    };
    try {
      FThreads.emplace_back([this, &decoding](std::stop_token stop) {
        decoding.Stop = stop;
        Work(stop, decoding);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the workers started so far, down to the
      // loading thread alone, decode every frame.
      break;
    }
  }
}

TFrameWorkers::~TFrameWorkers() {
  for (std::jthread& thread : FThreads) thread.request_stop();
  for (std::jthread& thread : FThreads) thread.join();
}

namespace {

// What a job's decode needs beyond its decoded image, while it runs.
std::int64_t ScratchBytes(const TFrameJob& job) { return std::max<std::int64_t>(0, job.Decode - job.Bytes); }

}  // namespace

bool TFrameWorkers::HasRoomFor(std::size_t index) const {
  return index == FNextTaken ||
         (FJobs[index].Bytes <= FQueueBytes - FQueued && FScratch + ScratchBytes(FJobs[index]) <= FScratchBytes);
}

bool TFrameWorkers::Wanted(std::size_t index) const { return index < FJobs.size() && index <= FFirstFailure; }

void TFrameWorkers::Claim(std::size_t index) {
  FQueued += FJobs[index].Bytes;
  FSlots[index].Held = FJobs[index].Bytes;
  FScratch += ScratchBytes(FJobs[index]);
}

void TFrameWorkers::DecodeClaimed(TDecoding& decoding, std::size_t index) {
  decoding.Warnings.clear();
  TDecodedFrame done = DecodeJob(*decoding.Decoder, FSource, FJobs[index], FHeap, decoding.Datastream);
  done.Warnings = std::move(decoding.Warnings);
  {
    std::lock_guard lock(FLock);
    TSlot& slot = FSlots[index];
    // What the frame really takes, which the header may not have told.
    const std::int64_t held = done.Image ? done.Image->Size() : 0;
    FQueued += held - slot.Held;
    slot.Held = held;
    FScratch -= ScratchBytes(FJobs[index]);
    // The load stops at its first failing frame: none after it is wanted.
    if (done.Failure) FFirstFailure = std::min(FFirstFailure, index);
    slot.Frame = std::move(done);
    slot.Ready = true;
  }
  FChanged.notify_all();
}

void TFrameWorkers::Work(std::stop_token stop, TDecoding& decoding) {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(FLock);
      // The next job is claimed only once there is room for it, so that a
      // waiting worker holds none back from the taker, which may free the
      // room by decoding the frame it waits for itself.
      if (!FChanged.wait(lock, stop, [&] { return !Wanted(FNextJob) || HasRoomFor(FNextJob); })) return;
      if (stop.stop_requested() || !Wanted(FNextJob)) return;
      index = FNextJob++;
      Claim(index);
    }
    DecodeClaimed(decoding, index);
  }
}

TDecodedFrame TFrameWorkers::Take() {
  std::unique_lock lock(FLock);
  if (FNextTaken >= FSlots.size()) throw EListError();
  TSlot& slot = FSlots[FNextTaken];
  while (!slot.Ready) {
    // The frame waited for, when no worker has taken it up (it always has
    // room); no other, which would keep the taker from handing this one over.
    const std::size_t index = FNextJob;
    if (index == FNextTaken && Wanted(index)) {
      ++FNextJob;
      Claim(index);
      lock.unlock();
      DecodeClaimed(*FDecodings.front(), index);
      lock.lock();
      continue;
    }
    FChanged.wait(lock);
  }
  TDecodedFrame frame = std::move(slot.Frame);
  FQueued -= slot.Held;
  ++FNextTaken;
  lock.unlock();
  FChanged.notify_all();
  return frame;
}
