#include "img360/region_loader.h"

#include <vector>

#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

TRegionLoader::TRegionLoader(std::shared_ptr<const TFrameSource> source, std::vector<TFrameSize> frameSizes,
                             std::int64_t cacheBudget, TReady ready, std::shared_ptr<const TColourTarget> colour)
    : FSource(std::move(source)),
      FColour(std::move(colour)),
      FFrameSizes(std::move(frameSizes)),
      FReady(std::move(ready)),
      FCache(cacheBudget),
      FThread([this](std::stop_token stop) { Run(stop); }) {}

TRegionLoader::~TRegionLoader() {
  FThread.request_stop();
  FChanged.notify_all();
}

std::shared_ptr<const TBitmap> TRegionLoader::Find(const TRegionKey& key) {
  std::lock_guard lock(FLock);
  return FCache.Find(key);
}

void TRegionLoader::Request(const TRegionKey& key, int direction, int frameCount, int firstFrame) {
  {
    std::lock_guard lock(FLock);
    // Ahead starts at 0 so the frame asked for comes first. At least one frame keeps the modulo in
    // NextKey from dividing by zero.
    FRequest = TRequest{key, direction < 0 ? -1 : 1, std::max(1, frameCount), firstFrame, 0};
  }
  FChanged.notify_all();
}

void TRegionLoader::Clear() {
  std::lock_guard lock(FLock);
  FRequest.reset();
  FCache.Clear();
  FFailedFrames.clear();
}

std::optional<TRegionKey> TRegionLoader::NextKey() {
  while (FRequest) {
    TRequest& request = *FRequest;
    if (request.Ahead >= request.FrameCount) break;
    TRegionKey key = request.Key;
    const int frames = request.FrameCount;
    const int first = request.FirstFrame;
    // The second modulo keeps backward steps in the row: first 12, 12 frames, frame 12, direction
    // -1 and Ahead 1 give -1, then 11, so frame 23.
    key.Frame = first + ((key.Frame - first + request.Direction * request.Ahead) % frames + frames) % frames;
    // Ahead only while the regions decoded so far and the next one fit the
    // budget beside the one asked: never push out what is shown.
    if (request.Ahead > 0) {
      const std::shared_ptr<const TBitmap> asked = FCache.Find(request.Key);
      // With a budget of 256 MiB and regions of 60 MiB, Ahead 3 needs 240 and goes on, Ahead 4
      // needs 300 and ends the request.
      if (!asked || RegionBytes(*asked) * (request.Ahead + 1) > FCache.Budget()) break;
    }
    ++request.Ahead;
    if (!FCache.Find(key) && !FFailedFrames.contains(key.Frame)) return key;
  }
  FRequest.reset();
  return std::nullopt;
}

void TRegionLoader::Run(std::stop_token stop) {
  TRegionDecoder decoder(nullptr);
  decoder.SetColourTarget(FColour);
  int warnings = 0;
  decoder.OnWarning = [&warnings](const std::string&) { ++warnings; };
  std::vector<std::uint8_t> buffer;
  for (;;) {
    std::optional<TRegionKey> key;
    {
      std::unique_lock lock(FLock);
      if (!FChanged.wait(lock, stop, [&] { return (key = NextKey()).has_value(); })) return;
    }
    bool decoded = false;
    try {
      const std::size_t frame = std::size_t(key->Frame);
      if (frame >= FSource->Located() || frame >= FFrameSizes.size()) throw EListError();
      auto region = std::make_shared<TBitmap>();
      warnings = 0;
      decoder.DecodeRegion(FSource->ReadDatastream(frame, buffer), key->Eighths, key->Region, *region);
      // Only a whole decode of the frame as the load found it: a file changed
      // since (another picture padded to the old length, data cut and padded
      // with zeros) decodes too, but with warnings or at another size.
      decoded = warnings == 0 && decoder.ImageSize() == FFrameSizes[frame];
      if (decoded) {
        std::lock_guard lock(FLock);
        FCache.Keep(*key, std::move(region));
      }
    } catch (const std::exception&) {
    }
    if (!decoded) {
      // Shown as it is held, scaled, instead.
      std::lock_guard lock(FLock);
      FFailedFrames.insert(key->Frame);
    }
    if (FReady) FReady(*key, decoded);
  }
}
