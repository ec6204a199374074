// Writing a spin corrected: each frame decoded once more, moved and cut as its
// row's findings say, encoded once with the container's own encoder, and
// written in the order and rows it came in, into a file that replaces the
// target only when whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "retouch/spin_findings.h"
#include "retouch/spin_frames.h"

struct TFixRequest {
  bool Centre = false;
  bool Crop = false;
  bool Level = false;
  bool White = false;
  int Quality = 92;
};

// How one frame is corrected: moved `Shift` pixels to the right, cut to
// `Cut`, each channel multiplied by its gain; `Fill` is the colour moved in.
// With `White`, the background it is on is made pure white.
struct TFrameFix {
  double Shift = 0;
  TPixelBox Cut;
  TChannels Fill{};
  TChannels Gain{1, 1, 1};
  std::optional<TBackground> White;
};

// Each of the spin's `count` frames' correction, as the findings of its row
// allow what is asked.
std::vector<TFrameFix> FrameFixes(const std::vector<TRowFindings>& rows, const TFixRequest& request, std::size_t count);

// One line per correction asked for that a row's findings refuse:
// "row 1: not centred: frame 14: no background: ...". The row is written
// with the corrections it allows.
std::vector<std::string> Refusals(const std::vector<TRowFindings>& rows, const TFixRequest& request);

// Failures of reading, decoding and writing pass on; the target is then left
// as it was. `written`, when given, is called from the threads that write
// after each frame is in the file, in order; what it throws stops the write
// (nothing of it stays) and passes on.
void WriteFixedSpin(const TSpinFrames& frames, const std::vector<TRowFindings>& rows, const TFixRequest& request,
                    const std::string& target, const TLookProgress& written = {});
