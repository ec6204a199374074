// The frames of a spin as the viewer opens it (a .360, a folder, JPEG files),
// decoded one at a time at their natural size, on as many threads as the
// process may use, each with its own decoder and pixels.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "img360/frame_source.h"
#include "img360/spin_trailer.h"
#include "platform/core/bitmap.h"

class TSpinFrames {
 public:
  // Opens the paths as the viewer does and finds every frame; what cannot be
  // opened or found raises Exception naming the file.
  explicit TSpinFrames(const std::vector<std::string>& paths);

  std::size_t Count() const { return FSource->Located(); }
  // The rows the source says it lies in; one row of all its frames otherwise.
  const TSpinLayout& Layout() const { return FLayout; }
  // The frames of row `row` (0 the lowest), in the order they are stored.
  std::vector<std::size_t> RowFrames(int row) const;

  // Runs `work` once for each of the frames given, the frame decoded upright
  // into a 24-bit or 8-bit grey bitmap that lives until it returns, on every
  // usable core. The first failure (a frame that cannot be decoded is said
  // with its file and frame) stops the rest and passes on.
  using TFrameWork = std::function<void(std::size_t frame, const TBitmap& pixels)>;
  void ForEachFrame(const std::vector<std::size_t>& frames, const TFrameWork& work) const;

 private:
  std::unique_ptr<TFrameSource> FSource;
  TSpinLayout FLayout;
};
