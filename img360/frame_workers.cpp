#include "frame_workers.h"

#include <algorithm>

#include "exceptions.h"
#include "frame_decoder.h"

TDecodedFrame DecodeJob(TFrameDecoder& decoder, const TContainerFile& file, const TFrameJob& job,
                        const std::shared_ptr<TBlockHeap>& heap, std::vector<std::uint8_t>& buffer) {
  TDecodedFrame done;
  try {
    auto image = std::make_unique<TMemoryStream>(heap);
    decoder.DecodeFrame(file.ReadDatastream(job.Record, buffer), *image);
    done.Image = std::move(image);
  } catch (...) {
    done.Failure = std::current_exception();
  }
  return done;
}

TFrameWorkers::TFrameWorkers(const TContainerFile& file, std::vector<TFrameJob> jobs, int threads, TFrameSize box,
                             std::shared_ptr<TBlockHeap> heap, std::int64_t queueBytes)
    : FFile(file),
      FJobs(std::move(jobs)), FHeap(std::move(heap)), FQueueBytes(queueBytes), FSlots(FJobs.size()) {
  // The decoders are made here, on the loading thread, like every component.
  for (int i = 0; i < std::max(1, threads); ++i) {
    auto decoder = std::make_unique<TFrameDecoder>(nullptr);
    decoder->SetFitBox(box.Width, box.Height);
    FDecoders.push_back(std::move(decoder));
  }
  for (auto& decoder : FDecoders)
    FThreads.emplace_back([this, &decoder = *decoder](std::stop_token stop) { Work(stop, decoder); });
}

TFrameWorkers::~TFrameWorkers() {
  for (std::jthread& thread : FThreads) thread.request_stop();
  for (std::jthread& thread : FThreads) thread.join();
}

void TFrameWorkers::Work(std::stop_token stop, TFrameDecoder& decoder) {
  std::vector<std::string> warnings;
  std::vector<std::uint8_t> datastream;  // grows to the largest frame and stays
  // Warnings are kept for the loading thread to show; no box from here.
  decoder.OnWarning = [&warnings](const std::string& warning) { warnings.push_back(warning); };
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(FLock);
      if (FNextJob >= FJobs.size()) return;
      index = FNextJob++;
      const std::int64_t bytes = FJobs[index].Bytes;
      if (!FChanged.wait(lock, stop, [&] { return index == FNextTaken || FQueued + bytes <= FQueueBytes; }))
        return;
      FQueued += bytes;
      FSlots[index].Held = bytes;
    }
    warnings.clear();
    TDecodedFrame done = DecodeJob(decoder, FFile, FJobs[index], FHeap, datastream);
    done.Warnings = std::move(warnings);
    {
      std::lock_guard lock(FLock);
      TSlot& slot = FSlots[index];
      // What the frame really takes, which the header may not have told.
      const std::int64_t held = done.Image ? done.Image->Size() : 0;
      FQueued += held - slot.Held;
      slot.Held = held;
      slot.Frame = std::move(done);
      slot.Ready = true;
    }
    FChanged.notify_all();
  }
}

TDecodedFrame TFrameWorkers::Take() {
  std::unique_lock lock(FLock);
  if (FNextTaken >= FSlots.size()) throw EListError();
  TSlot& slot = FSlots[FNextTaken];
  FChanged.wait(lock, [&] { return slot.Ready; });
  TDecodedFrame frame = std::move(slot.Frame);
  FQueued -= slot.Held;
  ++FNextTaken;
  lock.unlock();
  FChanged.notify_all();
  return frame;
}
