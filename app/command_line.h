// The program's command line: kelvaro360 [--fit | --natural] [--stage | --fullscreen]
// [--zoom Z] [--frame N] [--reverse] [--speed S] [--play MODE] [--resume S] [PATH...].
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "img360/spin_turning.h"

struct TCommandLine {
  enum class TAction { Run, Help, Version, Usage };
  TAction Action = TAction::Run;
  // --fit: true, --natural: false, the last one given counting; neither: the
  // window's own choice (spins opened fit, the bundled file shows as it is).
  std::optional<bool> Fit;
  // --stage: the PATH in the stage, a plain window as large as the frames
  // allow; --fullscreen: the stage full screen; --zoom Z (1 = 100 %) and
  // --frame N: open zoomed about the centre of frame N of the start row.
  bool Stage = false;
  bool FullScreen = false;
  std::optional<double> Zoom;
  int Frame = 0;
  // --reverse, --speed S, --play MODE, --resume S: how spins opened turn.
  TSpinOptions Spin;
  std::vector<std::string> Paths;  // in the order given
  std::string Error;               // what was wrong, for Usage
};

// Reads the arguments after the program's name through the one option parser
// (platform/core/option_parser.h): "--zoom 2" or "--zoom=2", "--" ends the
// options, and any other argument that starts with "-" and is not an option
// is a usage error, worded as the parser words it.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints: the usage, the options and the keys.
std::string HelpText();
// The usage line alone, for errors.
std::string UsageText();
// What --version prints.
std::string VersionText();
