/*
 * Encodes RGB frames into an MP4 or WebM file. The constructor sets up codec, stream, file and
 * colour converter; each Add converts one frame to 4:2:0 and hands it to the codec, and Finish
 * drains the codec and closes the file. Encode is the shared path from codec to muxer, where
 * packets may come out later than the frames that made them. Without Finish the file has no
 * trailer.
 */
#include "publish/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

namespace {

struct TCodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TFormatContextFree {
  void operator()(AVFormatContext* context) const {
    // Finish closes the file itself and leaves pb null; this covers an encoder dropped earlier, by
    // an exception for one.
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct TFrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TScaleFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct TDictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

class TVideoEncoder : public TFrameEncoder {
 public:
  TVideoEncoder(TVideoCodec codec, const TEncoderSetup& setup, const std::string& fileName);
  int Channels() const override { return 3; }
  void Add(const TFramePixels& pixels) override;
  void Finish() override;

 private:
  std::string FTarget;
  std::unique_ptr<AVFormatContext, TFormatContextFree> FFormat;
  std::unique_ptr<AVCodecContext, TCodecContextFree> FCodec;
  std::unique_ptr<AVFrame, TFrameFree> FFrame;
  std::unique_ptr<AVPacket, TPacketFree> FPacket;
  std::unique_ptr<SwsContext, TScaleFree> FScale;
  AVStream* FStream = nullptr;  // owned by FFormat
  std::int64_t FNext = 0;       // the next frame's time, in frames

  // FFmpeg's calls report failure as a negative number; zero and above pass.
  void Check(int result, const char* doing) const {
    if (result < 0) throw EExportWrite(FTarget + ": cannot " + doing + ": " + ErrorText(result));
  }
  // Hands a frame (null: the end) to the codec and writes what comes out.
  void Encode(const AVFrame* frame);
};

TVideoEncoder::TVideoEncoder(TVideoCodec codec, const TEncoderSetup& setup, const std::string& fileName)
    : FTarget(setup.Target) {
  // The libraries' own lines would break the one line a refusal is.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

  const bool h264 = codec == TVideoCodec::H264InMP4;
  AVFormatContext* format = nullptr;
  Check(avformat_alloc_output_context2(&format, nullptr, h264 ? "mp4" : "webm", fileName.c_str()), "set up the file");
  FFormat.reset(format);

  const AVCodec* encoder = avcodec_find_encoder_by_name(h264 ? "libx264" : "libvpx-vp9");
  if (!encoder) throw EExportWrite(FTarget + ": cannot encode: no " + (h264 ? "H.264" : "VP9") + " encoder");
  FCodec.reset(avcodec_alloc_context3(encoder));
  if (!FCodec) throw EOutOfMemory();
  AVCodecContext& context = *FCodec;
  context.width = setup.Canvas.Width;
  context.height = setup.Canvas.Height;
  context.pix_fmt = AV_PIX_FMT_YUV420P;
  // One frame a tick: the frame rate is the row's frames over a turn's time.
  const AVRational rate = av_d2q(double(setup.FramesPerRow) / setup.SecondsPerTurn, 1 << 16);
  context.framerate = rate;
  // 36 frames in a turn of 4 s give 9 frames a second, so a tick is 1/9 s and the timestamps are
  // simply 0, 1, 2.
  context.time_base = av_inv_q(rate);
  // Marked as it is converted, so that players turn it back into the same colours.
  context.color_range = AVCOL_RANGE_MPEG;
  context.colorspace = AVCOL_SPC_BT709;
  context.color_primaries = AVCOL_PRI_BT709;
  context.color_trc = AVCOL_TRC_BT709;
  context.thread_count = 0;  // every core
  // MP4 keeps the codec's headers once, in the file's own header, not in the packets. The codec
  // must know this before it is opened.
  if (FFormat->oformat->flags & AVFMT_GLOBALHEADER) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int crf = ConstantRateFactor(codec, setup.Quality);
  if (h264) {
    av_opt_set(context.priv_data, "preset", "medium", 0);
    av_opt_set_double(context.priv_data, "crf", crf, 0);
  } else {
    context.bit_rate = 0;  // constant quality alone
    av_opt_set_int(context.priv_data, "crf", crf, 0);
    av_opt_set(context.priv_data, "deadline", "good", 0);
    av_opt_set_int(context.priv_data, "cpu-used", 2, 0);
    av_opt_set_int(context.priv_data, "row-mt", 1, 0);
  }
  Check(avcodec_open2(&context, encoder, nullptr), "open the encoder");

  FStream = avformat_new_stream(FFormat.get(), nullptr);
  if (!FStream) throw EOutOfMemory();
  FStream->time_base = context.time_base;
  FStream->avg_frame_rate = rate;
  // Only after avcodec_open2, which makes the codec headers copied here.
  Check(avcodec_parameters_from_context(FStream->codecpar, &context), "set up the stream");

  // Opened this late so that a refusal by the codec comes before the file is touched.
  Check(avio_open(&FFormat->pb, fileName.c_str(), AVIO_FLAG_WRITE), "write");
  AVDictionary* options = nullptr;
  if (h264) av_dict_set(&options, "movflags", "+faststart", 0);
  const int header = avformat_write_header(FFormat.get(), &options);
  // The muxer puts the options it did not use in place of those given. They are owned before the
  // check, so that a throw frees them too.
  std::unique_ptr<AVDictionary, TDictionaryFree> left(options);
  Check(header, "write");

  FFrame.reset(av_frame_alloc());
  FPacket.reset(av_packet_alloc());
  if (!FFrame || !FPacket) throw EOutOfMemory();
  FFrame->format = context.pix_fmt;
  FFrame->width = context.width;
  FFrame->height = context.height;
  FFrame->color_range = context.color_range;
  FFrame->colorspace = context.colorspace;
  // The buffer's size follows from the format, width and height set above, so they come first.
  Check(av_frame_get_buffer(FFrame.get(), 0), "encode");

  FScale.reset(sws_getContext(context.width, context.height, AV_PIX_FMT_RGB24, context.width, context.height,
                              AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                              nullptr));
  if (!FScale) throw EOutOfMemory();
  // Full-range RGB into the limited range of BT.709.
  sws_setColorspaceDetails(FScale.get(), sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                           0, 1 << 16, 1 << 16);
}

void TVideoEncoder::Add(const TFramePixels& pixels) {
  // The codec may still hold a reference to the last frame's buffer. This gives the frame a buffer
  // of its own then, so that the new pixels do not overwrite a picture waiting to be encoded.
  Check(av_frame_make_writable(FFrame.get()), "encode");
  const std::uint8_t* source[1] = {pixels.Samples.data()};
  const int stride[1] = {pixels.Stride()};
  // Source and target have the same size: only the colours are converted and the chroma is halved
  // each way.
  sws_scale(FScale.get(), source, stride, 0, pixels.Height, FFrame->data, FFrame->linesize);
  FFrame->pts = FNext++;
  Encode(FFrame.get());
}

void TVideoEncoder::Encode(const AVFrame* frame) {
  // Each call empties the codec below before it returns, so there is room for the frame sent here.
  Check(avcodec_send_frame(FCodec.get(), frame), "encode");
  for (;;) {
    const int received = avcodec_receive_packet(FCodec.get(), FPacket.get());
    // Neither is a failure: EAGAIN means the codec wants another frame first, EOF that the last
    // packet is out after the null frame.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    Check(received, "encode");
    // The muxer may have replaced the stream's time base when the header was written. WebM counts
    // in milliseconds, so at 9 frames a second tick 1 becomes 111.
    av_packet_rescale_ts(FPacket.get(), FCodec->time_base, FStream->time_base);
    FPacket->stream_index = FStream->index;
    // The muxer takes over the packet's data and leaves the packet blank, ready for the next
    // round.
    Check(av_interleaved_write_frame(FFormat.get(), FPacket.get()), "write");
  }
}

void TVideoEncoder::Finish() {
  // The order matters: the codec's delayed packets must be written before the trailer, which
  // completes the file from all of them.
  Encode(nullptr);
  Check(av_write_trailer(FFormat.get()), "write");
  // A failed write of buffered data may show only here, so it is asked for before the close.
  Check(FFormat->pb->error, "write");
  Check(avio_closep(&FFormat->pb), "write");
}

}  // namespace

int ConstantRateFactor(TVideoCodec codec, int quality) {
  // Quality 40 gives 51 - 15.5 = 35.5, rounded to 36; for VP9 below it gives 63 - 16 = 47.
  if (codec == TVideoCodec::H264InMP4) return int(std::lround(51 - quality * 31 / 80.0));
  return int(std::lround(63 - quality * 32 / 80.0));
}

std::unique_ptr<TFrameEncoder> MakeVideoEncoder(TVideoCodec codec, const TEncoderSetup& setup,
                                                const std::string& fileName) {
  return std::make_unique<TVideoEncoder>(codec, setup, fileName);
}
