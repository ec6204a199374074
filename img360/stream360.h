// The frame store: the frames of one turntable sequence, each decoded once and
// held as a complete BMP file image in a memory stream of its own, with a
// current-frame index that walks them as a circle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/block_heap.h"
#include "platform/core/graphics.h"
#include "platform/core/object.h"
#include "platform/core/streams.h"
#include "platform/core/types.h"

class TFrameDecoder;
class TJPEGFileCompressor;

// One entry per frame; an entry without a stream is one a failed load never
// reached. A held stream never changes: a frame is replaced by a new stream
// whole. The picture showing a frame reads its pixels where they lie and
// shares the stream, so that it outlives the entry.
using TMemoryStreamArray = std::vector<std::shared_ptr<TMemoryStream>>;

// The abstract store: the frame list, the index and the decoder. The frame
// operations raise EAbstractError here; TBitmap360 implements them.
class TStream360 : public TObject {
 public:
  // The owner becomes the owner of the JPEG components. The store frees them
  // itself, so it must be destroyed before that owner frees its components.
  explicit TStream360(TComponent* owner);
  ~TStream360() override;

  int Count() const { return int(FFrames.size()); }
  // -1 on an empty store; a negative index turns into 0 once there are frames.
  int Current();
  // Takes an index in 0 .. Count - 1; ignores any other.
  void SetCurrent(int index);
  void First();
  void Last();
  // Wraps from the last frame to frame 0.
  void Next();
  // Frees every frame; the index goes back to 0.
  void Clear();

  virtual void LoadFromFile(const std::string& fileName);
  virtual void ReplaceFrame(TStream& source, bool decode, int index);
  virtual void AddFrame(TStream& source, bool decode);
  virtual void CopyCurrentTo(TPicture& picture);
  virtual void ResizeFrames(int width, int height);

  // The BMP file image held for a frame, for reading (it must not be
  // written); nullptr for an entry a failed load left without one. EListError
  // outside 0 .. Count - 1.
  TMemoryStream* Frame(int index) const;

  // Fired with the store as sender after each frame a load has stored (Current
  // is that frame, Count the container's count) and after each frame
  // ResizeFrames has rescaled. Handlers may read the store, not change it.
  TNotifyEvent OnImageLoaded;
  TNotifyEvent OnImageResized;
  // A decoder's warning about a frame stored; none: the warning box. A load
  // on a thread without windows sets it.
  std::function<void(const std::string&)> OnWarning;

 protected:
  TMemoryStreamArray FFrames;
  std::int32_t FIndex = 0;
  std::unique_ptr<TFrameDecoder> FDecompressor;      // a TJPEGFileDecompressor that also fits frames
  std::unique_ptr<TJPEGFileCompressor> FCompressor;  // of the codec family; no operation here uses it
  std::unique_ptr<TPicture> FPicture;                // scratch: each decoded or reloaded frame
  std::int32_t FIntSize = 4;                         // width of the container's integers (kContainerIntSize)
  // Where the frames' memory comes from: large blocks that stay for the run.
  std::shared_ptr<TBlockHeap> FFrameHeap = std::make_shared<TBlockHeap>();

  // A new, empty stream for one frame.
  std::unique_ptr<TMemoryStream> NewFrameStream() const { return std::make_unique<TMemoryStream>(FFrameHeap); }
};
