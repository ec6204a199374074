// k360 thumbnail: frame 0 of a container as a PNG picture that fits a square,
// for file managers (the freedesktop thumbnailer contract: size, input, output).
#include <cstdio>

#include "commands.h"
#include "container360.h"
#include "exceptions.h"
#include "frame_images.h"
#include "png_file.h"
#include "replacing_file.h"

namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 65500;

int ParseSize(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > kMaxSize) throw EUsage("-s takes a size in pixels, not '" + text + "'");
    value = value * 10 + (c - '0');
  }
  if (text.empty() || value < 1 || value > kMaxSize)
    throw EUsage("-s takes a size from 1 to " + std::to_string(kMaxSize) + ", not '" + text + "'");
  return value;
}

// Frame 0's datastream, read without reading the frames after it.
void ReadFirstFrame(const std::string& fileName, TMemoryStream& datastream) {
  TFileStream container(fileName, TFileMode::fmOpenRead);
  std::int32_t count = 0;
  try {
    count = ReadFrameCount(container);
  } catch (const Exception& e) {
    throw Exception("frame count: " + e.Message());
  }
  if (count == 0) throw Exception("the container holds no frames");
  try {
    ReadFrameData(container, ReadFrameLength(container), datastream);
  } catch (const Exception& e) {
    throw Exception("frame 0: " + e.Message());
  }
}

}  // namespace

int RunThumbnail(const TArgs& args) {
  int size = kDefaultSize;
  TArgs positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-s") {
      if (i + 1 >= args.size()) throw EUsage("-s needs a size");
      size = ParseSize(args[++i]);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      throw EUsage("unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw EUsage("give a container and a picture: thumbnail IN.360 OUT.png");
  const std::string& input = positional[0];
  const std::string& output = positional[1];

  TMemoryStream datastream;
  TPicture picture;
  try {
    ReadFirstFrame(input, datastream);
    TBitmap360 store(nullptr);
    try {
      DecodeJPEGFrame(store, datastream, picture);
    } catch (const Exception& e) {
      throw Exception("frame 0: " + e.Message());
    }
  } catch (const EFOpenError& e) {
    return Fail(e.Message());  // names the file itself
  } catch (const Exception& e) {
    return Fail(input + ": " + e.Message());
  }
  std::unique_ptr<TBitmap> fitted = FitBitmap(picture.Bitmap(), size, size);
  const TBitmap& thumbnail = fitted ? *fitted : picture.Bitmap();
  const std::vector<std::uint8_t> png = EncodePNG(thumbnail);
  TReplacingFile file(output);
  file.Stream().WriteBuffer(png.data(), std::int64_t(png.size()));
  file.Commit();
  std::printf("%s: %dx%d from frame 0 of %s\n", output.c_str(), thumbnail.Width(), thumbnail.Height(),
              input.c_str());
  return 0;
}
