// k360 unpack: a container's frames as files, JPEG bytes as stored or the
// BMP images the store holds.
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "container_file.h"
#include "exceptions.h"
#include "options.h"
#include "store_load.h"

namespace fs = std::filesystem;

namespace {

std::string FrameFileName(std::size_t index, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03zu.%s", index, extension);
  return name;
}

void WriteFrameFile(const fs::path& path, const std::uint8_t* data, std::int64_t size) {
  TFileStream file(path.string(), TFileMode::fmCreate);
  file.WriteBuffer(data, size);
}

void MakeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder))
    throw EFCreateError("Cannot create folder \"" + folder.string() + "\". " + error.message());
}

int UnpackJPEG(const std::string& fileName, const fs::path& folder) {
  TContainerFile file(fileName);
  std::int32_t count = 0;
  try {
    count = file.ReadCount();
  } catch (const Exception& e) {
    return Fail("frame count: " + e.Message());
  }
  std::vector<TFrameRecord> records;
  if (std::exception_ptr failure = file.ReadRecords(count, records)) {
    // Nothing is written from a container that cannot be read to its end.
    try {
      std::rethrow_exception(failure);
    } catch (const Exception& e) {
      return Fail(FrameName(int(records.size())) + ": " + e.Message());
    }
  }
  MakeFolder(folder);
  std::vector<std::uint8_t> buffer;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::span<const std::uint8_t> datastream = file.ReadDatastream(records[i], buffer);
    WriteFrameFile(folder / FrameFileName(i, "jpg"), datastream.data(), std::int64_t(datastream.size()));
  }
  std::printf("%s: %zu frames to %s\n", fileName.c_str(), records.size(), folder.c_str());
  return 0;
}

int UnpackBMP(const std::string& fileName, const fs::path& folder, TFrameSize box) {
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  TStoreLoad load = LoadContainerThroughStore(store, fileName);
  if (!load.Opened) return 1;
  if (!load.Succeeded()) return FailLoad(load, store);
  for (std::size_t i = 0; i < load.Warnings.size(); ++i)
    for (const std::string& warning : load.Warnings[i])
      std::fprintf(stderr, "k360: %s: warning: %s\n", FrameName(int(i)).c_str(), warning.c_str());
  MakeFolder(folder);
  for (int i = 0; i < store.Count(); ++i) {
    TMemoryStream* frame = store.Frame(i);
    WriteFrameFile(folder / FrameFileName(std::size_t(i), "bmp"), frame->Memory(), frame->Size());
  }
  std::printf("%s: %d frames to %s\n", fileName.c_str(), store.Count(), folder.c_str());
  return 0;
}

}  // namespace

int RunUnpack(const TArgs& arguments) {
  TArgs args = arguments;
  TFrameSize box = TakeFitOption(args);
  TArgs positional;
  bool bmp = false;
  for (const std::string& a : args) {
    if (a == "--bmp") {
      bmp = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw EUsage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) throw EUsage("give a container and a folder: unpack FILE.360 DIR");
  if (box.Width > 0 && !bmp) throw EUsage("--fit goes with --bmp: the JPEG bytes are written as stored");
  return bmp ? UnpackBMP(positional[0], positional[1], box) : UnpackJPEG(positional[0], positional[1]);
}
