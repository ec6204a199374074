#include "retouch/spin_frames.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "img360/frame_decoder.h"
#include "platform/core/bmp_file.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/usable_cpus.h"

namespace {

std::unique_ptr<TFrameSource> OpenChecked(const std::vector<std::string>& paths) {
  // A path that cannot be opened is raised with its reason, not shown in the viewer's box.
  CheckPathsOpen(paths);
  return OpenFrameSource(paths);
}

}  // namespace

TSpinFrames::TSpinFrames(const std::vector<std::string>& paths) : FSource(OpenChecked(paths)) {
  const std::int32_t count = FSource->Count();
  if (std::exception_ptr failure = FSource->Locate(count)) std::rethrow_exception(failure);
  if (FSource->Located() == 0) throw Exception("no frames");
  FLayout = FSource->Layout().value_or(TSpinLayout{1, std::int32_t(FSource->Located()), 0, false});
}

std::vector<std::size_t> TSpinFrames::RowFrames(int row) const {
  std::vector<std::size_t> frames;
  const std::size_t perRow = std::size_t(FLayout.FramesPerRow);
  for (std::size_t f = 0; f < perRow; ++f) frames.push_back(std::size_t(row) * perRow + f);
  return frames;
}

void TSpinFrames::ForEachFrame(const std::vector<std::size_t>& frames, const TFrameWork& work) const {
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex failureLock;
  std::exception_ptr failure;
  std::size_t firstFailed = frames.size();
  auto run = [&] {
    TFrameDecoder decoder(nullptr);
    std::vector<std::uint8_t> datastream;
    // Warnings of a frame that still decodes are the viewer's to show, not a correction's.
    decoder.OnWarning = [](const std::string&) {};
    while (!stop) {
      const std::size_t at = next++;
      if (at >= frames.size()) return;
      try {
        auto image = std::make_shared<TMemoryStream>();
        decoder.DecodeFrame(FSource->Read(frames[at], datastream), *image);
        // The decoder's rows read where they lie, not copied.
        image->SetPosition(0);
        const std::optional<TBMPLayout> layout = ReadBMPLayout(*image);
        TBitmap pixels;
        if (layout) {
          pixels.LoadInPlace(*layout, image->Memory(), image);
        } else {
          image->SetPosition(0);
          pixels.LoadFromStream(*image);
        }
        work(frames[at], pixels);
      } catch (...) {
        // The earliest frame's failure is said, whichever thread met it first.
        std::lock_guard lock(failureLock);
        if (at < firstFailed) {
          firstFailed = at;
          failure = FSource->Explain(frames[at], std::current_exception());
        }
        stop = true;
      }
    }
  };
  const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, UsableCPUs())), frames.size());
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(run);
    run();
  }
  if (failure) std::rethrow_exception(failure);
}
