// The encoder module's entry: the encoder of each kind of video and animated
// image, behind the libraries only this module links.
#include "publish/encoder_entry.h"

#include <type_traits>

#include "publish/image_encoders.h"
#include "publish/video_encoder.h"

extern "C" __attribute__((visibility("default"))) void kelvaro_make_encoder_v1(const TEncoderRequest& request,
                                                                               std::unique_ptr<TFrameEncoder>& made) {
  switch (request.Kind) {
    case TExportKind::MP4:
      made = MakeVideoEncoder(TVideoCodec::H264InMP4, request.Setup, request.FileName);
      return;
    case TExportKind::WebM:
      made = MakeVideoEncoder(TVideoCodec::VP9InWebM, request.Setup, request.FileName);
      return;
    case TExportKind::WebP:
      made = MakeWebPEncoder(request.Setup, request.Stream);
      return;
    case TExportKind::GIF:
      made = MakeGIFEncoder(request.Setup, request.Stream);
      return;
    case TExportKind::WebPage:
      break;
  }
  throw EExportWrite(request.Setup.Target + ": cannot write a web page yet: name a .mp4, .webm, .webp or .gif file");
}

// The entry's type is the one the programs call it by.
static_assert(std::is_same_v<decltype(kelvaro_make_encoder_v1), TMakeEncoderEntry>);
