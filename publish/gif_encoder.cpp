/*
 * Encodes an animated GIF frame by frame. Add collects copies of the frames; when a batch is full,
 * FlushPending has one thread a frame choose its palette, then writes the results in their order
 * on the calling thread. giflib hands its bytes to a callback that writes them to the stream and
 * parks an exception, which Check or Finish raises again once giflib has returned. The header is
 * written on construction and the trailer by Finish, which must be the last call, as it gives up
 * the giflib handle.
 */
#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "publish/image_encoders.h"
#include "publish/played_frames.h"

namespace {

// These deleters let unique_ptr free the C libraries' objects, also when an exception cuts a step
// short.
struct TAttrFree {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct TImageFree {
  void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct TResultFree {
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};
struct TColorMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
// Closing writes the trailer; the encoder closes it itself when it finishes,
// this only when it fails before.
struct TGifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

class TGIFEncoder : public TFrameEncoder {
 public:
  TGIFEncoder(const TEncoderSetup& setup, TStream& file);
  int Channels() const override { return 4; }
  void Add(const TFramePixels& pixels) override;
  void Finish() override;

 private:
  TEncoderSetup FSetup;
  TStream& FFile;
  std::exception_ptr FWriteFailure;  // parked by the write callback: nothing unwinds through giflib
  // Declared after the setup, the stream and the parked failure, so it is destroyed before them:
  // closing can still call Write, which uses all three.
  std::unique_ptr<GifFileType, TGifClose> FGif;
  std::unique_ptr<liq_attr, TAttrFree> FAttr;
  // Counts the frames written over the whole sequence, not within a turn; the delays are worked
  // out from it.
  int FPlace = 0;

  // A frame whose colours are chosen: its palette and each pixel's entry.
  struct TQuantized {
    std::vector<GifColorType> Colors;  // a power of two of them, as GIF holds
    std::vector<std::uint8_t> Indexes;
    std::exception_ptr Failure;
  };
  // Frames waiting for their colours, chosen for a batch at once on every core.
  std::vector<TFramePixels> FPending;
  // Frames gathered before a flush. Their raw pixels are held meanwhile: eight frames of 800 x 800
  // take about 20 MB.
  std::size_t FBatch = 1;

  // Runs on several threads at once, so it must only read the members.
  TQuantized Quantize(const TFramePixels& pixels) const;
  // Takes the frame as giflib does, writable.
  void WriteFrame(TQuantized& frame);
  void FlushPending();

  // Static because giflib takes a plain function; it finds the encoder again through UserData, the
  // `this` given to EGifOpen.
  static int Write(GifFileType* gif, const GifByteType* bytes, int length);
  void Check(int result, const char* doing);
  static std::string ErrorText(int error) {
    const char* text = GifErrorString(error);
    return text ? text : "error " + std::to_string(error);
  }
  // The difference of two rounded starts, so rounding errors do not add up. At 4 s and 36 frames
  // the starts are 0, 11, 22, 33, 44, 56: most delays are 11, the fifth is 12, and a turn sums to
  // exactly 400.
  int DelayCentiseconds(int place) const {
    const auto start = [&](int at) { return FrameStart(at, FSetup.SecondsPerTurn, FSetup.FramesPerRow, 100); };
    return int(start(place + 1) - start(place));
  }
};

int TGIFEncoder::Write(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& self = *static_cast<TGIFEncoder*>(gif->UserData);
  // After one failure nothing more goes to the stream, not even the trailer when the file is
  // closed.
  if (self.FWriteFailure) return 0;
  try {
    WriteOutput(self.FFile, bytes, std::size_t(length), self.FSetup.Target);
    return length;
  } catch (...) {
    self.FWriteFailure = std::current_exception();
    return 0;
  }
}

void TGIFEncoder::Check(int result, const char* doing) {
  // The parked exception goes first: it carries the stream's own cause, where giflib knows only
  // that a write failed.
  if (FWriteFailure) std::rethrow_exception(FWriteFailure);
  if (result != GIF_OK)
    throw EExportWrite(FSetup.Target + ": cannot " + doing + ": " + ErrorText(FGif ? FGif->Error : 0));
}

TGIFEncoder::TGIFEncoder(const TEncoderSetup& setup, TStream& file) : FSetup(setup), FFile(file) {
  // GIF stores its sides in 16 bits.
  if (setup.Canvas.Width > 65535 || setup.Canvas.Height > 65535)
    throw EExportWrite(setup.Target + ": cannot encode more than 65535 pixels a side as GIF");
  int error = 0;
  FGif.reset(EGifOpen(this, Write, &error));
  if (!FGif) throw EExportWrite(setup.Target + ": cannot write: " + ErrorText(error));
  // True selects GIF89a, the version that has the extensions written below.
  EGifSetGifVersion(FGif.get(), true);
  // No global colour map is given, since each frame brings its own.
  Check(EGifPutScreenDesc(FGif.get(), setup.Canvas.Width, setup.Canvas.Height, 8, 0, nullptr), "write");
  // The application extension browsers read as "loop for ever" (count 0).
  Check(EGifPutExtensionLeader(FGif.get(), APPLICATION_EXT_FUNC_CODE), "write");
  Check(EGifPutExtensionBlock(FGif.get(), 11, "NETSCAPE2.0"), "write");
  // The sub-block's number 1, then the loop count in two bytes, the low one first.
  const GifByteType loop[3] = {1, 0, 0};
  Check(EGifPutExtensionBlock(FGif.get(), 3, loop), "write");
  Check(EGifPutExtensionTrailer(FGif.get()), "write");

  // libimagequant's OpenMP threads spin between its many short loops: on a
  // frame of an export they cost ten times the CPU for a slower result. The
  // frames are quantized side by side instead, one a thread.
  omp_set_num_threads(1);
  FAttr.reset(liq_attr_create());
  if (!FAttr) throw EOutOfMemory();
  // A minimum of 0 keeps libimagequant from refusing a frame whose colours fall short of the
  // quality asked.
  liq_set_quality(FAttr.get(), 0, setup.Quality);
  // hardware_concurrency may answer 0 when it does not know; a batch is at least one frame.
  FBatch = std::max(1u, std::thread::hardware_concurrency());
}

void TGIFEncoder::Add(const TFramePixels& pixels) {
  // Copied, because the caller fills the same buffer again for its next frame.
  FPending.push_back(pixels);
  if (FPending.size() >= FBatch) FlushPending();
}

TGIFEncoder::TQuantized TGIFEncoder::Quantize(const TFramePixels& pixels) const {
  // A palette of its own for each frame, dithered, as good as the quality asks.
  TQuantized frame;
  frame.Indexes.resize(std::size_t(pixels.Width) * std::size_t(pixels.Height));
  // Each call works on its own copy of the attributes, so that threads do not share one.
  const std::unique_ptr<liq_attr, TAttrFree> attr(liq_attr_copy(FAttr.get()));
  if (!attr) throw EOutOfMemory();
  // The image refers to the samples without copying them, so they must stay unchanged until it is
  // freed.
  const std::unique_ptr<liq_image, TImageFree> image(
      liq_image_create_rgba(attr.get(), pixels.Samples.data(), pixels.Width, pixels.Height, 0));
  if (!image) throw EOutOfMemory();
  liq_result* quantized = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &quantized) != LIQ_OK)
    throw EExportWrite(FSetup.Target + ": cannot choose the frame's colours");
  const std::unique_ptr<liq_result, TResultFree> result(quantized);
  liq_set_dithering_level(result.get(), 1.0f);
  if (liq_write_remapped_image(result.get(), image.get(), frame.Indexes.data(), frame.Indexes.size()) != LIQ_OK)
    throw EExportWrite(FSetup.Target + ": cannot choose the frame's colours");
  // Taken after the remapping, which may still adjust the palette's colours.
  const liq_palette& palette = *liq_get_palette(result.get());
  // GIF colour tables hold a power of two of entries, at least 2: 5 colours give a table of 8, the
  // last three black and unused.
  std::size_t size = 2;
  while (size < palette.count) size *= 2;
  frame.Colors.assign(size, GifColorType{0, 0, 0});
  for (unsigned i = 0; i < palette.count; ++i)
    frame.Colors[i] = GifColorType{palette.entries[i].r, palette.entries[i].g, palette.entries[i].b};
  return frame;
}

void TGIFEncoder::FlushPending() {
  // Sized before the threads start, so that each writes its own slot without a lock.
  std::vector<TQuantized> frames(FPending.size());
  {
    // The threads are joined where this block ends; until then neither list may change size.
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < FPending.size(); ++i)
      workers.emplace_back([&, i] {
        try {
          frames[i] = Quantize(FPending[i]);
        } catch (...) {
          // An exception leaving a thread's function would end the program, so it is carried to
          // the calling thread.
          frames[i].Failure = std::current_exception();
        }
      });
  }
  FPending.clear();
  // One thread writes, in the order the frames were added, because giflib's handle is a single
  // stream.
  for (TQuantized& frame : frames) {
    if (frame.Failure) std::rethrow_exception(frame.Failure);
    WriteFrame(frame);
  }
}

void TGIFEncoder::WriteFrame(TQuantized& frame) {
  const std::unique_ptr<ColorMapObject, TColorMapFree> map(
      GifMakeMapObject(int(frame.Colors.size()), frame.Colors.data()));
  if (!map) throw EOutOfMemory();
  GraphicsControlBlock control{};
  // Each frame is opaque and covers the whole canvas, so the one before needs no clearing.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = DelayCentiseconds(FPlace++);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  const int width = FSetup.Canvas.Width, height = FSetup.Canvas.Height;
  Check(EGifPutExtension(FGif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension), "write");
  Check(EGifPutImageDesc(FGif.get(), 0, 0, width, height, false, map.get()), "write");
  for (int y = 0; y < height; ++y)
    Check(EGifPutLine(FGif.get(), frame.Indexes.data() + std::size_t(y) * std::size_t(width), width), "write");
}

void TGIFEncoder::Finish() {
  // Writes the last batch, which may be smaller than the others or empty.
  FlushPending();
  int error = 0;
  // Released first, or the deleter would close the handle a second time.
  const int closed = EGifCloseFile(FGif.release(), &error);
  // Closing writes the trailer through the callback, so a failure can be parked even now.
  if (FWriteFailure) std::rethrow_exception(FWriteFailure);
  if (closed != GIF_OK) throw EExportWrite(FSetup.Target + ": cannot write: " + ErrorText(error));
}

}  // namespace

std::unique_ptr<TFrameEncoder> MakeGIFEncoder(const TEncoderSetup& setup, TStream& file) {
  return std::make_unique<TGIFEncoder>(setup, file);
}
