// How much work a file from outside may cause, checked before the work is
// done. A few hundred bytes can declare an image of billions of pixels or
// thousands of progressive scans, and a record count can promise millions of
// frames; the decoders, the frame sources, the store and k360 all refuse such
// files by these numbers before they read, allocate or decode what the file
// promises, so every hostile file is refused in bounded time and memory.
#pragma once

#include <cstdint>

struct TInputLimits {
  // Width x height a frame header may declare (checked at every scale: the
  // library's work follows the declared size, not the output's).
  std::int64_t FramePixels = 0;
  // Scans of one frame; real encoders write about ten, even progressive ones.
  int Scans = 0;
  // Every buffer one decode needs at once: the datastream held in memory, the
  // decoded rows, the library's whole-image coefficient buffers, and a fitted
  // frame's scaled rows and result. Each decoding thread takes at most this.
  std::int64_t DecodeBytes = 0;
  // Frames of one spin: a container's record count, or the files of a list.
  std::int32_t SpinFrames = 0;
  // Bytes of a datastream read before it has shown its start-of-image marker
  // and its frame header: a frame read whole only after that.
  std::int64_t ProbeBytes = 0;
};

// What the viewer, the store and k360 take from a spin.
constexpr TInputLimits kInputLimits{
    .FramePixels = std::int64_t(1) << 27,  // 134 Mpixel, e.g. 16384 x 8192
    .Scans = 64,
    .DecodeBytes = std::int64_t(512) << 20,
    .SpinFrames = std::int32_t(1) << 14,
    .ProbeBytes = std::int64_t(1) << 20,
};

// What a thumbnailer takes: it runs unasked on every file a file manager
// shows, so it refuses sooner and bounds its own process (k360 thumbnail).
constexpr TInputLimits kThumbnailLimits{
    .FramePixels = std::int64_t(1) << 26,  // 67 Mpixel
    .Scans = 32,
    .DecodeBytes = std::int64_t(128) << 20,
    .SpinFrames = kInputLimits.SpinFrames,
    .ProbeBytes = std::int64_t(256) << 10,
};
// The thumbnailer's own process limits (setrlimit): CPU seconds and address
// space, several times what the largest frame it accepts needs.
constexpr int kThumbnailCPUSeconds = 30;
constexpr std::int64_t kThumbnailAddressSpace = std::int64_t(2) << 30;
