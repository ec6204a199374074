// The frame store the system uses: frames from .360 containers or single
// streams, decoded once and held as BMP file images.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "img360/colour_rows.h"
#include "img360/stream360.h"
#include "platform/core/bmp_file.h"
#include "platform/core/input_limits.h"

class TFrameSource;

// The store the system uses: frames from .360 containers or single streams.
class TBitmap360 : public TStream360 {
 public:
  using TStream360::TStream360;

  // Replaces the whole content by the frames of a .360 container, firing
  // OnImageLoaded after each; the last frame is left current. A file that
  // cannot be opened shows "No se pudo abrir el fichero: " CR CR name in the
  // plain message box and raises EAbort, the store empty. Any other failure
  // passes on with the frames loaded so far kept, the failing entry empty and
  // those after it absent.
  void LoadFromFile(const std::string& fileName) override;
  // The same from any source of frames (a container, JPEG files): the same
  // events in the same order, the same failures. A file of a list that cannot
  // be opened is said as a container that cannot be (RaiseLoadFailure) when
  // the load reaches it; a frame's failure passes on as the source explains
  // it, with its facts (ELoadFailure) and the count of frames stored before.
  void LoadFrom(TFrameSource& source);
  // After a load in file order that failed past its first `count` frames:
  // keeps those alone, the last current, so that they can be shown and
  // turned. ERangeError unless 0 < count <= Count and each of them is held.
  void KeepFirstFrames(int count);
  // Replaces a frame from the source (a JPEG datastream when decode is true,
  // else a BMP file image stored as it is). An index at or beyond Count
  // appends instead; a negative one raises EListError. A failure keeps the
  // old frame.
  void ReplaceFrame(TStream& source, bool decode, int index) override;
  // Appends a frame from the source and makes it current; a failure adds
  // nothing and keeps the index.
  void AddFrame(TStream& source, bool decode) override;
  // Loads the current frame into the picture's bitmap; an empty entry gives
  // an empty 0 x 0 bitmap; an empty store leaves the picture as it was. The
  // bitmap reads the frame's pixels where the store holds them, without a
  // copy (the headers read once per stored frame), until it is written to;
  // a frame in a layout that cannot be read in place is copied.
  void CopyCurrentTo(TPicture& picture) override;
  // The same for frame `index`, which stays as it is: the current frame does
  // not move. EListError outside 0 .. Count - 1.
  void CopyFrameTo(int index, TPicture& picture);
  // Rescales every frame (halftone), firing OnImageResized after each; the
  // last frame is left current. A frame whose stream is empty (a 0 x 0
  // picture) becomes a black one of the new size; an entry a failed load
  // left without a stream stays without one. A failure keeps
  // the failing frame as it was and leaves it current.
  void ResizeFrames(int width, int height) override;

  // The most bytes of decoded frames one load may hold. A container of small
  // frames that each declare a large image would otherwise grow without
  // bound. Frame sizes are read from their headers first: the frame that
  // would pass the budget fails with "Out of memory" before it is decoded,
  // like any other failing frame. The default is what a 32-bit process could
  // address.
  static constexpr std::int64_t kDefaultLoadBudget = std::int64_t(2) << 30;
  std::int64_t LoadBudget() const { return FLoadBudget; }
  void SetLoadBudget(std::int64_t bytes) { FLoadBudget = bytes; }

  // Frames kept at the size they are shown. With a box of width x height (both
  // at least 1), every frame that a load, AddFrame or ReplaceFrame decodes is
  // scaled down to fit it with its aspect kept (FittedSize), by area
  // averaging; frames that fit are stored as decoded. 0 x 0, the default,
  // keeps the natural size. Frames already held stay as they are. Any other
  // size raises ERangeError.
  void SetFitBox(int width, int height);
  int FitWidth() const { return FFitWidth; }
  // What a frame may declare and a decode may take (kInputLimits unless
  // set): a frame beyond them fails with "Out of memory" before it is read
  // whole or decoded, one of too many scans with the decoder's message.
  const TInputLimits& InputLimits() const { return FInputLimits; }
  void SetInputLimits(const TInputLimits& limits);
  // The profile the frames a load, AddFrame or ReplaceFrame decodes are
  // converted to from the one each carries: the display's where the program
  // knows it; sRGB by default and for null.
  void SetColourTarget(std::shared_ptr<const TColourTarget> target);
  const std::shared_ptr<const TColourTarget>& ColourTarget() const { return FColourTarget; }
  int FitHeight() const { return FFitHeight; }

  // How many threads decode the frames of a load; the default is one per
  // CPU the process may use (UsableCPUs: its affinity and CPU quota, when
  // the store is made). With more than one, worker threads decode ahead
  // while this thread takes the frames in order and does all else as a load
  // on one thread does: every event, box and failure comes in the same order
  // with the same frames. Below 1 raises ERangeError.
  int LoadThreads() const { return FLoadThreads; }
  void SetLoadThreads(int threads);
  static int DefaultLoadThreads();
  // The most bytes of decoded frames that wait for their turn; the frame the
  // load waits for is decoded whatever its size. By default no bound but the
  // load budget: frames decoded ahead are frames the store keeps anyway, so
  // every thread has work while any frame is left.
  static constexpr std::int64_t kDefaultLoadQueueBytes = std::numeric_limits<std::int64_t>::max();
  std::int64_t LoadQueueBytes() const { return FLoadQueueBytes; }
  void SetLoadQueueBytes(std::int64_t bytes) { FLoadQueueBytes = bytes; }

  // The order a load decodes and stores the frames in. In file order (the
  // default) OnImageLoaded fires for 0, 1, 2 ...; spread, for 0 first and
  // then the frames that halve the gaps left (SpreadOrder), so that a view
  // can turn the whole way round, showing the nearest frame held
  // (NearestHeld), long before the load ends. A spread load stops at the
  // first failure as a load in file order does; the frames it stored before
  // are held, the others absent.
  enum class TLoadOrder { FileOrder, Spread };
  TLoadOrder LoadOrder() const { return FLoadOrder; }
  void SetLoadOrder(TLoadOrder order) { FLoadOrder = order; }
  // Whether frame `index` is held whole; the held frame nearest to it going
  // round the turn (the one before it on a tie), or -1 when none is.
  bool Holds(int index) const;
  int NearestHeld(int index) const;

  // A frame another store loaded (on a thread of its own), shared without a
  // copy: that store stored it and never writes or reads it again, so that
  // this one may read it on its own thread while the load stores the next.
  // Null for an entry without a frame; EListError outside 0 .. Count - 1.
  std::shared_ptr<TMemoryStream> SharedFrame(int index) const;
  // Puts such a frame at `index` of a spin of `count` frames: the list sized
  // to `count` first (the frames not put yet absent, as in a spread load),
  // the current frame kept. ERangeError unless 0 <= index < count.
  void PutFrame(int index, int count, std::shared_ptr<TMemoryStream> frame);

 private:
  TLoadOrder FLoadOrder = TLoadOrder::FileOrder;
  std::int64_t FLoadBudget = kDefaultLoadBudget;
  TInputLimits FInputLimits = kInputLimits;
  std::shared_ptr<const TColourTarget> FColourTarget = TColourTarget::SRGB();
  int FFitWidth = 0;
  int FFitHeight = 0;
  int FLoadThreads = DefaultLoadThreads();
  std::int64_t FLoadQueueBytes = kDefaultLoadQueueBytes;

  // What a frame's headers said, for the stream they were read from: a frame
  // replaced since is read afresh, and a frame gone is not kept alive.
  struct TFrameLayout {
    std::weak_ptr<const TMemoryStream> Of;
    std::optional<TBMPLayout> Layout;  // none: not readable in place
  };
  std::vector<TFrameLayout> FLayouts;  // by frame index, filled as frames are shown
  const std::optional<TBMPLayout>& LayoutOf(int index);

  // LoadFrom's work; `stored` counts the frames stored.
  void LoadFrames(TFrameSource& source, int& stored);
  // After frame index of a load of count is stored: counts it against the
  // budget (past it, the frame is emptied and the load fails with "Out of
  // memory"), makes it current and fires OnImageLoaded.
  void FrameLoaded(std::int32_t index, std::int32_t count, std::int64_t& held);
  // The frame's BMP file image from the source, read from its first byte.
  std::unique_ptr<TMemoryStream> MakeFrame(TStream& source, bool decode);
};

// The frames 0 .. count - 1 in spread order: 0, then count/2, count/4,
// 3count/4, count/8 ..., each pass halving the gaps the passes before left.
std::vector<int> SpreadOrder(int count);

// A new bitmap of width x height holding the source rectangle (left, top,
// right, bottom) of the source, stretched with halftone; it takes the source's
// palette. StretchBitmap stretches the whole source.
std::unique_ptr<TBitmap> StretchBitmapRect(const TBitmap& source, int width, int height, int left, int top, int right,
                                           int bottom);
std::unique_ptr<TBitmap> StretchBitmap(const TBitmap& source, int width, int height);
