// k360 pack: JPEG, PNG and BMP files into a .360 container, each checked first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "img360/bitmap360.h"
#include "img360/container360.h"
#include "img360/frame_files.h"
#include "img360/frame_plan.h"
#include "img360/frame_rows.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "jpeg/jpeg_compressor.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "platform/core/replacing_file.h"
#include "tools/k360/commands.h"
#include "tools/k360/frame_images.h"
#include "tools/k360/options.h"
#include "tools/k360/spin_rows.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultQuality = 90;

const std::initializer_list<std::string_view> kImageExtensions = {"jpg", "jpeg", "png", "bmp"};

// The frames in order: files as given, a folder's image files in natural
// order. They lie in rows as the viewer reads rows: one folder of row folders
// (as RowFolders takes them), or, with rowsByName, names that all carry a row
// and a frame number (RowsByName).
TRowedFiles ExpandInputs(const TArgs& inputs, bool rowsByName) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!fs::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> found = FolderFrameFiles(input, kImageExtensions);
    if (found.empty() && inputs.size() == 1) {
      try {
        if (TRowedFiles rows = RowFolders(input, kImageExtensions); !rows.Files.empty()) return rows;
      } catch (const Exception& e) {
        throw Exception(input + ": " + e.Message());
      }
    }
    if (found.empty()) throw Exception(input + ": no .jpg or .jpeg files, nor .png or .bmp, in this folder");
    files.insert(files.end(), found.begin(), found.end());
  }
  if (rowsByName) return RowsByName(files);
  return {files, {1, std::int32_t(files.size()), 0, false}};
}

struct TPackOptions {
  std::string Output;
  TArgs Inputs;
  int Quality = kDefaultQuality;
  bool QualityGiven = false;
  TFrameSize Box;  // 0 x 0: frames keep their size
  TRowOptions Rows;
};

TPackOptions ParsePack(const TArgs& arguments) {
  TPackOptions options;
  TOptionParser parser;
  parser.Text("-o", options.Output).Whole("--quality", 1, 100, [&options](int quality) {
    options.Quality = quality;
    options.QualityGiven = true;
  });
  AddFitOption(parser, options.Box);
  AddRowOptions(parser, options.Rows);
  options.Inputs = parser.Parse(arguments);
  if (options.Output.empty()) throw EUsage("no output: give -o OUT.360");
  if (options.Inputs.empty()) throw EUsage("no input frames");
  return options;
}

// A JPEG file's datastream, read as the viewer reads a frame file: refused
// unread when its header asks for more than a frame may take, and read no
// further than its end-of-image marker, so that nothing after it goes into
// the container.
void ReadJPEGFile(const std::string& file, TFrameSize box, TMemoryStream& datastream) {
  TFileListSource source({file});
  if (std::exception_ptr failure = source.Locate(1)) std::rethrow_exception(failure);
  std::vector<std::uint8_t> buffer;
  const std::span<const std::uint8_t> bytes = ReadFirstPlannedFrame(source, box, kInputLimits, buffer);
  datastream.Clear();
  datastream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

// The frame's datastream encoded anew from its pixels as the viewer holds
// them fitted to the box.
void Reencode(TBitmap360& store, TMemoryStream& datastream, const TPackOptions& options) {
  TPicture picture;
  DecodeFitted(store, datastream, options.Box, picture);
  datastream.Clear();
  EncodeJPEG(picture.Bitmap(), options.Quality, datastream);
}

// Decodes, checks and writes the frames to the output.
int PackFrames(const TPackOptions& options, const std::vector<std::string>& files, const TSpinLayout& layout);

}  // namespace

int RunPack(const TArgs& args) {
  TPackOptions options = ParsePack(args);
  TRowedFiles rowed;
  TSpinLayout layout;
  try {
    // --rows cuts the frames in the order given: names are not read for rows.
    rowed = ExpandInputs(options.Inputs, options.Rows.Rows == 0);
    if (rowed.Files.size() >= std::size_t(kContainerCountLimit)) return Fail("too many frames for one container");
    layout = PackLayout(options.Rows, rowed.Layout, rowed.Files.size());
  } catch (const EUsage&) {
    throw;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // A write that stops (a full disk) is said of the file it was for.
  try {
    return PackFrames(options, rowed.Files, layout);
  } catch (const EWriteError& e) {
    return FailWrite(options.Output, e);
  }
}

namespace {

int PackFrames(const TPackOptions& options, const std::vector<std::string>& files, const TSpinLayout& layout) {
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
      // Read further only once its first bytes show a picture: a file of
      // anything else is refused by the JPEG decoder from those bytes.
      datastream.LoadFromFile(file, kInputLimits.ProbeBytes);
      const std::uint8_t* head = datastream.Memory();
      if (datastream.Size() >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        ReadJPEGFile(file, options.Box, datastream);
      else if (SniffImageKind(datastream) != TImageKind::JPEG)
        datastream.LoadFromFile(file);
      // JPEG files go in as they are unless asked otherwise; other images are encoded.
      if (SniffImageKind(datastream) != TImageKind::JPEG || options.QualityGiven || options.Box.Width > 0)
        Reencode(store, datastream, options);
      DecodeJPEGFrame(store, datastream, picture);
    } catch (const EFOpenError&) {
      return Fail(LoadFailureText(std::current_exception(), file));
    } catch (const Exception& e) {
      // What the store's decoder finds is said as a load says it.
      if (LoadFactsOf(std::current_exception())) return Fail(LoadFailureText(std::current_exception(), file));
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
  if (NeedsTrailer(layout)) {
    const std::vector<std::uint8_t> trailer = SpinTrailerBytes(layout);
    output.Stream().WriteBuffer(trailer.data(), std::int64_t(trailer.size()));
  }
  output.Commit();
  std::printf("%s: %zu frames, %s%s\n", options.Output.c_str(), files.size(), SizeText(width, height).c_str(),
              sizesDiffer ? " (frame 0; the sizes differ)" : "");
  PrintRows({layout, "", ""});
  return 0;
}

}  // namespace
