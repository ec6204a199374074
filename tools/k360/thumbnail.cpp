// k360 thumbnail: frame 0 of a container, or of a folder of frames, as a PNG
// picture that fits a square,
// for file managers (the freedesktop thumbnailer contract: size, input, output).
#include <sys/resource.h>

#include <cstdio>

#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "tools/k360/commands.h"
#include "tools/k360/first_frame.h"
#include "tools/k360/frame_images.h"
#include "tools/k360/options.h"
#include "tools/k360/png_file.h"
#include "tools/k360/replacing_file.h"

// The sanitizers reserve terabytes of address space for their shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVARO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KELVARO_SANITIZED 1
#endif
#endif
#ifndef KELVARO_SANITIZED
#define KELVARO_SANITIZED 0
#endif

namespace {

constexpr int kDefaultSize = 256;

// Bounds this process as sandboxed thumbnailers are bounded: whatever a file
// makes of it, it ends within seconds and never takes much of the machine.
// Limits already lower are kept. Address space is left alone under the
// sanitizers, which reserve far more of it than they use.
void LimitProcess() {
  auto lower = [](int resource, rlim_t most) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0) return;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= most) return;
    limit.rlim_cur = most;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < most) limit.rlim_cur = limit.rlim_max;
    ::setrlimit(resource, &limit);
  };
  lower(RLIMIT_CPU, rlim_t(kThumbnailCPUSeconds));
#if !KELVARO_SANITIZED
  lower(RLIMIT_AS, rlim_t(kThumbnailAddressSpace));
#endif
}

}  // namespace

int RunThumbnail(const TArgs& args) {
  LimitProcess();
  TFrameSize box{kDefaultSize, kDefaultSize};
  TOptionParser options;
  options.Whole("-s", 1, kMaxSide, [&box](int side) { box = {side, side}; });
  const TArgs positional = options.Parse(args);
  if (positional.size() != 2) throw EUsage("give a container and a picture: thumbnail IN.360 OUT.png");
  const std::string& input = positional[0];
  const std::string& output = positional[1];

  TMemoryStream datastream;
  TPicture picture;
  std::unique_ptr<TFrameSource> source;
  try {
    source = ReadFirstFrame(input, kThumbnailLimits, box, datastream);
  } catch (const Exception& e) {
    return Fail(e.Message());  // names the file itself
  }
  try {
    TBitmap360 store(nullptr);
    store.SetFitBox(box.Width, box.Height);
    store.SetInputLimits(kThumbnailLimits);
    DecodeJPEGFrame(store, datastream, picture);
  } catch (const Exception&) {
    return Fail(LoadFailureText(source->Explain(0, std::current_exception()), input, 0));
  }
  const TBitmap& thumbnail = picture.Bitmap();
  const std::vector<std::uint8_t> png = EncodePNG(thumbnail);
  TReplacingFile file(output);
  try {
    file.Stream().WriteBuffer(png.data(), std::int64_t(png.size()));
  } catch (const EWriteError& e) {
    return FailWrite(output, e);
  }
  file.Commit();
  std::printf("%s: %dx%d from frame 0 of %s\n", output.c_str(), thumbnail.Width(), thumbnail.Height(), input.c_str());
  return 0;
}
