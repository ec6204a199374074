/*
 * Encodes RGB frames into one endlessly looping WebP animation. Add gives libwebp each picture
 * with its start time; Finish gives the closing time, assembles the whole animation in memory and
 * only then writes it to the stream. The frames must come in playing order, as their times follow
 * from how many were added before.
 */
#include <webp/encode.h>
#include <webp/mux.h>

#include "publish/image_encoders.h"
#include "publish/played_frames.h"

namespace {

struct TAnimEncoderFree {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
// Frees the pixel buffers a picture holds; the picture itself lives on the stack.
struct TPictureFree {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct TDataClear {
  void operator()(WebPData* data) const { WebPDataClear(data); }
};

class TWebPEncoder : public TFrameEncoder {
 public:
  TWebPEncoder(const TEncoderSetup& setup, TStream& file);
  int Channels() const override { return 3; }
  void Add(const TFramePixels& pixels) override;
  void Finish() override;

 private:
  TEncoderSetup FSetup;
  // Not owned: the stream must outlive the encoder's Finish.
  TStream& FFile;
  std::unique_ptr<WebPAnimEncoder, TAnimEncoderFree> FEncoder;
  WebPConfig FConfig{};
  int FPlace = 0;  // frames added

  // Worked out from the place, not summed from frame durations, in thousandths of a second.
  int StartMs(int place) const { return int(FrameStart(place, FSetup.SecondsPerTurn, FSetup.FramesPerRow, 1000)); }
  [[noreturn]] void Refused(const char* doing) const {
    throw EExportWrite(FSetup.Target + ": cannot " + doing + ": " + WebPAnimEncoderGetError(FEncoder.get()));
  }
};

TWebPEncoder::TWebPEncoder(const TEncoderSetup& setup, TStream& file) : FSetup(setup), FFile(file) {
  WebPAnimEncoderOptions options;
  // The init calls fail when the library's interface does not match the headers compiled against.
  if (!WebPAnimEncoderOptionsInit(&options)) throw EExportWrite(setup.Target + ": cannot encode: libwebp too old");
  options.anim_params.loop_count = 0;  // for ever
  FEncoder.reset(WebPAnimEncoderNew(setup.Canvas.Width, setup.Canvas.Height, &options));
  if (!FEncoder)
    throw EExportWrite(setup.Target + ": cannot encode " + std::to_string(setup.Canvas.Width) + " x " +
                       std::to_string(setup.Canvas.Height) + " pixels as WebP (at most 16383 a side)");
  if (!WebPConfigInit(&FConfig)) throw EExportWrite(setup.Target + ": cannot encode: libwebp too old");
  FConfig.quality = float(setup.Quality);
  FConfig.method = 4;
  FConfig.thread_level = 1;  // analysis and filtering beside the encoding
}

void TWebPEncoder::Add(const TFramePixels& pixels) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw EOutOfMemory();
  std::unique_ptr<WebPPicture, TPictureFree> owned(&picture);
  picture.width = pixels.Width;
  picture.height = pixels.Height;
  // Set before the import, which fills the ARGB or the YUV planes by it; the animation encoder
  // compares frames in ARGB.
  picture.use_argb = 1;
  if (!WebPPictureImportRGB(&picture, pixels.Samples.data(), pixels.Stride())) throw EOutOfMemory();
  // Only a start is given: a frame lasts until the next one's, so 36 frames in 4 s start about 111
  // ms apart.
  if (!WebPAnimEncoderAdd(FEncoder.get(), &picture, StartMs(FPlace), &FConfig)) Refused("encode");
  ++FPlace;
}

// Called once, after the last Add. FPlace is then the number of frames, so its start is the time
// at which the last frame ends.
void TWebPEncoder::Finish() {
  // The end of the last frame's time: the animation's length.
  if (!WebPAnimEncoderAdd(FEncoder.get(), nullptr, StartMs(FPlace), nullptr)) Refused("encode");
  WebPData data;
  WebPDataInit(&data);
  // Owned before assembling, so that the bytes are freed also when writing them throws.
  std::unique_ptr<WebPData, TDataClear> owned(&data);
  if (!WebPAnimEncoderAssemble(FEncoder.get(), &data)) Refused("assemble");
  WriteOutput(FFile, data.bytes, data.size, FSetup.Target);
}

}  // namespace

std::unique_ptr<TFrameEncoder> MakeWebPEncoder(const TEncoderSetup& setup, TStream& file) {
  return std::make_unique<TWebPEncoder>(setup, file);
}
