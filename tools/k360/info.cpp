// k360 info: what a container holds and what the viewer will hold of it.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "img360/frame_decoder.h"
#include "img360/load_memory.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "tools/k360/commands.h"
#include "tools/k360/jpeg_facts.h"
#include "tools/k360/options.h"
#include "tools/k360/spin_rows.h"
#include "tools/k360/store_load.h"

namespace {

// Filled in by the load callback in RunInfo, one for each frame it is called with, so there can be
// fewer rows than frames.
struct TFrameRow {
  int Width = 0;
  int Height = 0;
  std::int64_t Held = 0;  // bytes of the BMP image the store keeps
};

// What the frame's header says, from no more of its datastream than a header
// may take; nothing when the file no longer holds it.
TJPEGFacts ReadFacts(const TFrameSource& source, std::size_t index, std::vector<std::uint8_t>& buffer) {
  // A frame that cannot be read again must not end the report, so the failure becomes empty facts
  // and the table goes on.
  try {
    const std::span<const std::uint8_t> datastream = source.Read(index, buffer, kInputLimits.ProbeBytes);
    return ReadJPEGFacts(datastream.data(), datastream.size());
  } catch (const Exception&) {
    return {};
  }
}

// The description of the profile a frame is converted from; nullopt for a
// frame shown as stored, and one that cannot be read.
std::optional<std::string> FrameProfile(TFrameDecoder& decoder, const TFrameSource& source, std::size_t index,
                                        std::vector<std::uint8_t>& buffer) {
  try {
    return decoder.ColourProfile(source.Read(index, buffer));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The turn that shows a frame stored so upright, in exiftool's words (a
// mirror first, then a turn).
const char* UprightTurn(TOrientation orientation) {
  switch (orientation) {
    case TOrientation::Upright:
      return "none";
    case TOrientation::Mirrored:
      return "mirror horizontal";
    case TOrientation::Rotated180:
      return "rotate 180";
    case TOrientation::Flipped:
      return "mirror vertical";
    case TOrientation::Transposed:
      return "mirror horizontal and rotate 270 CW";
    case TOrientation::Rotated90:
      return "rotate 90 CW";
    case TOrientation::Transversed:
      return "mirror horizontal and rotate 90 CW";
    case TOrientation::Rotated270:
      return "rotate 270 CW";
  }
  return "none";
}

}  // namespace

int RunInfo(const TArgs& arguments) {
  TFrameSize box = kViewerBox;
  TOptionParser options;
  AddFitOption(options, box);
  const TArgs args = options.Parse(arguments);
  if (args.size() != 1) throw EUsage("give one container or folder: info FILE.360 or info DIR");
  const std::string& fileName = args[0];

  TBitmap360 store(nullptr);
  TPicture picture;
  std::vector<TFrameRow> rows;
  TStoreLoad load = LoadThroughStore(store, args, [&](int index) {
    store.CopyCurrentTo(picture);
    rows.push_back({picture.Width(), picture.Height(), store.Frame(index)->Size()});
  });
  if (!load.Opened) return 1;

  if (store.Count() == 0 && !load.Succeeded()) return FailLoad(load, store);
  const TFrameSource& source = *load.Source;
  std::vector<std::uint8_t> buffer;
  std::printf("%s: %d frames\n", fileName.c_str(), store.Count());
  PrintRows(RowsOf(source, store.Count()));
  if (store.Count() > 0)
    std::printf("%5s %10s %11s %10s %11s %8s\n", "frame", "bytes", "size", "components", "progressive", "warnings");
  std::int64_t held = 0;
  std::vector<std::pair<std::size_t, TOrientation>> turned;
  std::vector<std::pair<std::size_t, std::string>> profiled;
  TFrameDecoder profiles(nullptr);
  profiles.OnWarning = [](const std::string&) {};  // the load said them
  for (std::size_t i = 0; i < load.Warnings.size(); ++i) {
    TJPEGFacts facts;
    std::string length = "-";
    if (i < source.Located()) {
      facts = ReadFacts(source, i, buffer);
      length = std::to_string(source.Length(i));
    }
    std::string size = "-";
    if (i < rows.size()) {
      size = std::to_string(rows[i].Width) + "x" + std::to_string(rows[i].Height);
      held += rows[i].Held;
    }
    std::string components = facts.Found ? std::to_string(facts.Components) : "-";
    const char* progressive = !facts.Found ? "-" : facts.Progressive ? "yes" : "no";
    std::printf("%5zu %10s %11s %10s %11s %8zu\n", i, length.c_str(), size.c_str(), components.c_str(), progressive,
                load.Warnings[i].size());
    if (facts.Orientation != TOrientation::Upright) turned.emplace_back(i, facts.Orientation);
    if (i < source.Located())
      if (std::optional<std::string> profile = FrameProfile(profiles, source, i, buffer))
        profiled.emplace_back(i, profile->empty() ? "(no description)" : *profile);
  }
  // Frames a camera stored on their side, which the sizes above show upright.
  if (!turned.empty()) std::printf("stored turned, shown upright (Exif Orientation):\n");
  for (const auto& [index, orientation] : turned)
    std::printf("  %s: %d, %s\n", FrameName(int(index)).c_str(), int(orientation), UprightTurn(orientation));
  // Frames shown converted from the profile they carry; those without one
  // are sRGB.
  if (!profiled.empty()) std::printf("colour profiles, converted to sRGB:\n");
  for (const auto& [index, description] : profiled)
    std::printf("  %s: %s\n", FrameName(int(index)).c_str(), description.c_str());
  bool warned = false;
  for (std::size_t i = 0; i < load.Warnings.size(); ++i) {
    for (const std::string& warning : load.Warnings[i]) {
      if (!warned) std::printf("warnings:\n");
      warned = true;
      std::printf("  %s: %s\n", FrameName(int(i)).c_str(), warning.c_str());
    }
  }
  if (!load.Succeeded() && store.Count() > 0) {
    const std::size_t good = load.Warnings.empty() ? 0 : load.Warnings.size() - 1;
    std::printf("%zu of %d frames load; the load stopped at %s\n", good, store.Count(), FrameName(int(good)).c_str());
  }
  std::printf("decoded memory: %lld bytes (%s)\n", static_cast<long long>(held), MiBText(held).c_str());
  // What the viewer holds of every frame, from the headers: also when the
  // load above stopped short.
  TLoadMemory memory = MeasureFrames(*load.Source, box);
  std::printf("viewer memory at natural size: %lld bytes (%s)\n", static_cast<long long>(memory.Natural),
              MiBText(memory.Natural).c_str());
  std::printf("viewer memory fitted to %dx%d: %lld bytes (%s)\n", box.Width, box.Height,
              static_cast<long long>(memory.Fitted), MiBText(memory.Fitted).c_str());
  if (!load.Succeeded()) return FailLoad(load, store);
  return 0;
}
