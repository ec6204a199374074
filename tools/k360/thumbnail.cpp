// k360 thumbnail: frame 0 of a container as a PNG picture that fits a square,
// for file managers (the freedesktop thumbnailer contract: size, input, output).
#include <cstdio>
#include <optional>

#include "commands.h"
#include "container_file.h"
#include "exceptions.h"
#include "frame_images.h"
#include "load_failure.h"
#include "options.h"
#include "png_file.h"
#include "replacing_file.h"

namespace {

constexpr int kDefaultSize = 256;

// Frame 0's datastream, read without reading the frames after it. A failure
// is said as a load says it (LoadFailureText), of the file or of frame 0.
void ReadFirstFrame(const std::string& fileName, TMemoryStream& datastream) {
  std::optional<TContainerFile> file;
  std::int32_t count = 0;
  try {
    file.emplace(fileName);
    count = file->ReadCount();
  } catch (const Exception&) {
    throw Exception(LoadFailureText(std::current_exception(), fileName, kWholeFile));
  }
  if (count == 0) throw Exception(fileName + ": the container holds no frames");
  std::vector<TFrameRecord> records;
  std::vector<std::uint8_t> buffer;
  try {
    if (std::exception_ptr failure = file->ReadRecords(1, records)) std::rethrow_exception(failure);
    const std::span<const std::uint8_t> frame = file->ReadDatastream(records.front(), buffer);
    datastream.WriteBuffer(frame.data(), std::int64_t(frame.size()));
  } catch (const Exception&) {
    throw Exception(LoadFailureText(std::current_exception(), fileName, 0));
  }
}

}  // namespace

int RunThumbnail(const TArgs& args) {
  TArgs rest = args;
  const TArgs named = TakeOperandsAfterDashes(rest);
  const std::optional<std::string> sizeOption = TakeOption(rest, "-s");
  const TFrameSize box = sizeOption ? ParseSize("-s", *sizeOption, TSizeForm::Square)
                                    : TFrameSize{kDefaultSize, kDefaultSize};
  const TArgs positional = Operands(rest, named);
  if (positional.size() != 2) throw EUsage("give a container and a picture: thumbnail IN.360 OUT.png");
  const std::string& input = positional[0];
  const std::string& output = positional[1];

  TMemoryStream datastream;
  TPicture picture;
  try {
    ReadFirstFrame(input, datastream);
  } catch (const Exception& e) {
    return Fail(e.Message());  // names the file itself
  }
  try {
    TBitmap360 store(nullptr);
    store.SetFitBox(box.Width, box.Height);
    DecodeJPEGFrame(store, datastream, picture);
  } catch (const Exception&) {
    return Fail(LoadFailureText(std::current_exception(), input, 0));
  }
  const TBitmap& thumbnail = picture.Bitmap();
  const std::vector<std::uint8_t> png = EncodePNG(thumbnail);
  TReplacingFile file(output);
  file.Stream().WriteBuffer(png.data(), std::int64_t(png.size()));
  file.Commit();
  std::printf("%s: %dx%d from frame 0 of %s\n", output.c_str(), thumbnail.Width(), thumbnail.Height(),
              input.c_str());
  return 0;
}
