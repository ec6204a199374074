// Regions of a spin's frames decoded on a thread of their own, so that the
// thread showing them never waits for a decode. The newest request replaces
// any not yet started; when it is done and nothing else is asked, the same
// region of the next frames in the turning direction is decoded ahead, until
// the cache's budget would push out what was asked last. Decoded regions go
// into the cache; `ready` is called on the loader's thread after each (the
// window posts it to its event thread).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "img360/colour_rows.h"
#include "img360/region_cache.h"

class TFrameSource;

class TRegionLoader {
 public:
  // What became of a request: decoded into the cache, or failed (the frame
  // cannot be read any more, or is not what it was: a decode with a warning,
  // of data cut short or corrupt, or of an image not of the frame's size):
  // the view then keeps showing the frame as it is held.
  using TReady = std::function<void(const TRegionKey& key, bool decoded)>;

  // Reads the source's located frames, whose natural sizes (as the load
  // found them) are `frameSizes`; the loader keeps the source alive. The
  // regions' colours are converted to `colour` (sRGB for null), as the
  // store's frames are.
  TRegionLoader(std::shared_ptr<const TFrameSource> source, std::vector<TFrameSize> frameSizes,
                std::int64_t cacheBudget, TReady ready, std::shared_ptr<const TColourTarget> colour = nullptr);
  // Stops after the region being decoded and waits for the thread.
  ~TRegionLoader();
  TRegionLoader(const TRegionLoader&) = delete;
  TRegionLoader& operator=(const TRegionLoader&) = delete;

  // The region kept under the key, or null.
  std::shared_ptr<const TBitmap> Find(const TRegionKey& key);
  // Asks for the key's region (nothing when it is kept already), then the
  // same region of the frames after it in `direction` (1 or -1) round the
  // circle of `frameCount` frames from `firstFrame` (a spin's row: turning
  // never leaves it). A frame whose region failed once is not
  // tried again: a view that asks again on every paint does not decode in a
  // loop, and goes on showing the frame as held.
  void Request(const TRegionKey& key, int direction, int frameCount, int firstFrame = 0);
  // Forgets every region, every request and every failure (a new zoom that
  // makes them useless, or files that changed).
  void Clear();

 private:
  struct TRequest {
    TRegionKey Key;
    int Direction = 1;
    int FrameCount = 1;
    int FirstFrame = 0;
    int Ahead = 0;  // frames already decoded ahead of the one asked
  };
  void Run(std::stop_token stop);
  // The next key to decode, or none (the lock held).
  std::optional<TRegionKey> NextKey();

  std::shared_ptr<const TFrameSource> FSource;
  std::shared_ptr<const TColourTarget> FColour;
  std::vector<TFrameSize> FFrameSizes;
  TReady FReady;
  std::mutex FLock;
  std::condition_variable_any FChanged;
  TRegionCache FCache;
  std::optional<TRequest> FRequest;
  std::set<int> FFailedFrames;
  std::jthread FThread;  // last: stopped and joined before the rest goes
};
