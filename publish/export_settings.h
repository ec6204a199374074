// How an export plays and encodes a spin: the choices a user makes on the
// command line.
#pragma once

#include <optional>

#include "img360/fit_size.h"
#include "platform/core/exceptions.h"

// One turn in 4 s, as the viewer turns an opened spin by itself.
constexpr double kDefaultSecondsPerTurn = 4;
// 1 to 100; 80 is x264's CRF 20.
constexpr int kDefaultExportQuality = 80;

struct TExportSettings {
  TFrameSize Box;  // frames fitted inside it; 0 x 0: DefaultExportBox of the kind
  // The time one turn of the row takes: every frame shows for SecondsPerTurn
  // / frames per row, so a bounce (there and back) takes nearly twice it.
  double SecondsPerTurn = kDefaultSecondsPerTurn;
  int Turns = 1;                        // the turns of each row played
  std::optional<int> Row;               // the row played, from 0 (the lowest); none: the start row
  bool AllRows = false;                 // every row in turn, the lowest first
  bool Bounce = false;                  // back and forth between the row's ends
  bool Reverse = false;                 // the other way than the spin turns
  int Quality = kDefaultExportQuality;  // 1 (smallest) to 100 (best)
  bool Zoom = false;                    // a web page's full-size frames beside the fitted ones
};

// A setting the spin cannot take (a row it does not have): the caller's
// mistake rather than the file's.
class EExportSetting : public Exception {
 public:
  using Exception::Exception;
};
