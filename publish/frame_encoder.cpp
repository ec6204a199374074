#include "publish/frame_encoder.h"

#include <cerrno>
#include <cstring>

#include "publish/image_encoders.h"
#include "publish/video_encoder.h"

std::unique_ptr<TFrameEncoder> MakeFrameEncoder(TExportKind kind, const TEncoderSetup& setup, TReplacingFile& file) {
  switch (kind) {
    case TExportKind::MP4:
      return MakeVideoEncoder(TVideoCodec::H264InMP4, setup, file.TemporaryName());
    case TExportKind::WebM:
      return MakeVideoEncoder(TVideoCodec::VP9InWebM, setup, file.TemporaryName());
    case TExportKind::WebP:
      return MakeWebPEncoder(setup, file.Stream());
    case TExportKind::GIF:
      return MakeGIFEncoder(setup, file.Stream());
    case TExportKind::WebPage:
      break;
  }
  throw EExportWrite(setup.Target + ": cannot write a web page yet: name a .mp4, .webm, .webp or .gif file");
}

void WriteOutput(TStream& file, const void* bytes, std::size_t count, const std::string& target) {
  errno = 0;
  if (file.Write(bytes, std::int64_t(count)) != std::int64_t(count))
    throw EExportWrite(target + ": cannot write: " + (errno ? std::strerror(errno) : "the disk is full"));
}
