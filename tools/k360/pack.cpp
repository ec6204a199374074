// k360 pack: JPEG files into a .360 container, each checked first.
#include <cstdio>
#include <filesystem>
#include <limits>

#include "bitmap.h"
#include "bitmap360.h"
#include "commands.h"
#include "container360.h"
#include "exceptions.h"
#include "frame_files.h"
#include "replacing_file.h"
#include "tool_dialogs.h"

namespace fs = std::filesystem;

namespace {

// The frames in order: files as given, a folder's JPEG files in natural order.
std::vector<std::string> ExpandInputs(const TArgs& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!fs::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> found = FolderFrameFiles(input);
    if (found.empty()) throw Exception(input + ": no .jpg or .jpeg files in this folder");
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

struct TPackOptions {
  std::string Output;
  TArgs Inputs;
};

TPackOptions ParsePack(const TArgs& args) {
  TPackOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") {
      if (i + 1 >= args.size()) throw EUsage("-o needs a file name");
      options.Output = args[++i];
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
  TWarningCollector warnings;
  TPicture picture;
  TReplacingFile output(options.Output);
  WriteFrameCount(output.Stream(), std::int32_t(files.size()));
  int width = 0, height = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    TMemoryStream datastream;
    std::error_code error;
    auto size = fs::file_size(file, error);
    if (!error && size > std::uintmax_t(std::numeric_limits<std::int32_t>::max()))
      return Fail(file + ": too large for a frame of a container");
    try {
      datastream.LoadFromFile(file);
      store.ReplaceFrame(datastream, true, 0);
    } catch (const Exception& e) {
      return Fail(file + ": " + e.Message());
    }
    std::vector<std::string> seen = warnings.Take();
    if (!seen.empty()) return Fail(file + ": " + seen.front());
    store.CopyCurrentTo(picture);
    int w = picture.Width(), h = picture.Height();
    if (i == 0) {
      width = w;
      height = h;
    } else if (w != width || h != height) {
      return Fail(file + ": " + std::to_string(w) + "x" + std::to_string(h) +
                  ", but the frames before it are " + std::to_string(width) + "x" +
                  std::to_string(height));
    }
    WriteFrameRecord(output.Stream(), datastream.Memory(), datastream.Size());
  }
  output.Commit();
  std::printf("%s: %zu frames, %dx%d\n", options.Output.c_str(), files.size(), width, height);
  return 0;
}
