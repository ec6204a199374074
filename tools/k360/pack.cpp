// k360 pack: JPEG, PNG and BMP files into a .360 container, each checked first.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "bitmap.h"
#include "bitmap360.h"
#include "commands.h"
#include "container360.h"
#include "exceptions.h"
#include "frame_files.h"
#include "frame_images.h"
#include "replacing_file.h"

namespace fs = std::filesystem;

namespace {

// The largest side a JPEG frame can have.
constexpr int kMaxSide = 65500;
constexpr int kDefaultQuality = 90;

// The frames in order: files as given, a folder's image files in natural order.
std::vector<std::string> ExpandInputs(const TArgs& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!fs::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> found = FolderFrameFiles(input, {"jpg", "jpeg", "png", "bmp"});
    if (found.empty()) throw Exception(input + ": no .jpg or .jpeg files, nor .png or .bmp, in this folder");
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

struct TPackOptions {
  std::string Output;
  TArgs Inputs;
  int Quality = kDefaultQuality;
  bool QualityGiven = false;
  int FitWidth = 0;  // 0: frames keep their size
  int FitHeight = 0;
};

// A whole decimal number from low to high, or EUsage naming the option.
int ParseNumber(const std::string& text, int low, int high, const std::string& what) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw EUsage(what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
                 ", not '" + text + "'");
  return value;
}

void ParseBox(const std::string& text, TPackOptions& options) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw EUsage("--fit takes WIDTHxHEIGHT, as 640x480, not '" + text + "'");
  options.FitWidth = ParseNumber(text.substr(0, x), 1, kMaxSide, "the --fit width");
  options.FitHeight = ParseNumber(text.substr(x + 1), 1, kMaxSide, "the --fit height");
}

TPackOptions ParsePack(const TArgs& args) {
  TPackOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EUsage(a + " needs a value");
      return args[++i];
    };
    if (a == "-o") {
      if (i + 1 >= args.size()) throw EUsage("-o needs a file name");
      options.Output = args[++i];
    } else if (a == "--quality") {
      options.Quality = ParseNumber(value(), 1, 100, "--quality");
      options.QualityGiven = true;
    } else if (a == "--fit") {
      ParseBox(value(), options);
    } else if (a.size() > 1 && a[0] == '-') {
      throw EUsage("unknown option " + a);
    } else {
      options.Inputs.push_back(a);
    }
  }
  if (options.Output.empty()) throw EUsage("no output: give -o OUT.360");
  if (options.Inputs.empty()) throw EUsage("no input frames");
  return options;
}

// The frame's datastream encoded anew from its pixels, fitted to the box when one is given.
void Reencode(TBitmap360& store, TMemoryStream& datastream, const TPackOptions& options) {
  TPicture picture;
  DecodeImage(store, datastream, picture);
  std::unique_ptr<TBitmap> fitted;
  if (options.FitWidth > 0) fitted = FitBitmap(picture.Bitmap(), options.FitWidth, options.FitHeight);
  datastream.Clear();
  EncodeJPEG(fitted ? *fitted : picture.Bitmap(), options.Quality, datastream);
}

}  // namespace

int RunPack(const TArgs& args) {
  TPackOptions options = ParsePack(args);
  std::vector<std::string> files;
  try {
    files = ExpandInputs(options.Inputs);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (files.size() >= std::size_t(kContainerCountLimit))
    return Fail("too many frames for one container");

  // Each frame is decoded by the store's own decoder, one at a time, and
  // written as soon as it passes; a failure drops the temporary file.
  TBitmap360 store(nullptr);
  TPicture picture;
  TReplacingFile output(options.Output);
  WriteFrameCount(output.Stream(), std::int32_t(files.size()));
  int width = 0, height = 0;
  bool sizesDiffer = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    TMemoryStream datastream;
    std::error_code error;
    auto size = fs::file_size(file, error);
    if (!error && size > std::uintmax_t(std::numeric_limits<std::int32_t>::max()))
      return Fail(file + ": too large for a frame of a container");
    try {
      datastream.LoadFromFile(file);
      // JPEG files go in as they are unless asked otherwise; other images are encoded.
      if (SniffImageKind(datastream) != TImageKind::JPEG || options.QualityGiven || options.FitWidth > 0)
        Reencode(store, datastream, options);
      DecodeJPEGFrame(store, datastream, picture);
    } catch (const Exception& e) {
      return Fail(file + ": " + e.Message());
    }
    int w = picture.Width(), h = picture.Height();
    if (i == 0) {
      width = w;
      height = h;
    } else if (w != width || h != height) {
      std::fprintf(stderr, "k360: %s: warning: %s, but frame 0 is %s; packed as it is\n", file.c_str(),
                   SizeText(w, h).c_str(), SizeText(width, height).c_str());
      sizesDiffer = true;
    }
    WriteFrameRecord(output.Stream(), datastream.Memory(), datastream.Size());
  }
  output.Commit();
  std::printf("%s: %zu frames, %s%s\n", options.Output.c_str(), files.size(), SizeText(width, height).c_str(),
              sizesDiffer ? " (frame 0; the sizes differ)" : "");
  return 0;
}
