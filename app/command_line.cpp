#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/key_commands.h"
#include "app/turn_speed.h"

namespace {

// A number, the whole argument, within [least, most] (least excluded when
// `aboveLeast`); none otherwise.
std::optional<double> NumberIn(const std::string& text, double least, double most, bool aboveLeast = false) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size() && (aboveLeast ? value > least : value >= least) && value <= most) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// An option followed by its value: what it takes, for the error when the
// value is not one, and how it reads it into the line (false: not a value).
struct TValueOption {
  std::string_view Name;
  std::string_view Takes;
  bool (*Read)(TCommandLine& line, const std::string& value);
};

const std::array<TValueOption, 5> kValueOptions = {{
    {"--zoom", "a zoom from above 0 to 8 (1 = 100 %)",
     [](TCommandLine& line, const std::string& value) {
       line.Zoom = NumberIn(value, 0, 8, true);
       return line.Zoom.has_value();
     }},
    {"--frame", "a frame number from 0",
     [](TCommandLine& line, const std::string& value) {
       const std::optional<double> frame = NumberIn(value, 0, 1 << 29);
       if (!frame || *frame != int(*frame) || value.find_first_not_of("0123456789") != std::string::npos) return false;
       line.Frame = int(*frame);
       return true;
     }},
    {"--speed", "seconds per turn, from 0.1 to 3600",
     [](TCommandLine& line, const std::string& value) {
       line.Spin.SecondsPerTurn = NumberIn(value, kFewestSecondsPerTurn, kMostSecondsPerTurn);
       return line.Spin.SecondsPerTurn.has_value();
     }},
    {"--play", "loop, once or bounce",
     [](TCommandLine& line, const std::string& value) {
       if (value == "loop")
         line.Spin.Play = TPlayMode::Loop;
       else if (value == "once")
         line.Spin.Play = TPlayMode::Once;
       else if (value == "bounce")
         line.Spin.Play = TPlayMode::Bounce;
       return line.Spin.Play.has_value();
     }},
    {"--resume", "seconds from 0 (never) to 3600",
     [](TCommandLine& line, const std::string& value) {
       line.Spin.ResumeSeconds = NumberIn(value, 0, kMostSecondsPerTurn);
       return line.Spin.ResumeSeconds.has_value();
     }},
}};

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool options = true;
  const TValueOption* value = nullptr;  // the option whose value comes next
  const auto usage = [&](std::string error) {
    line.Action = TCommandLine::TAction::Usage;
    line.Error = std::move(error);
    return line;
  };
  for (const std::string& a : arguments) {
    if (value) {
      const TValueOption& option = *value;
      value = nullptr;
      if (!option.Read(line, a))
        return usage(std::string(option.Name) + " takes " + std::string(option.Takes) + ", not '" + a + "'");
      continue;
    }
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "--help" || a == "-h")) {
      line.Action = TCommandLine::TAction::Help;
      return line;
    } else if (options && a == "--version") {
      line.Action = TCommandLine::TAction::Version;
      return line;
    } else if (options && a == "--fit") {
      line.Fit = true;
    } else if (options && a == "--natural") {
      line.Fit = false;
    } else if (options && a == "--stage") {
      line.Stage = true;
    } else if (options && a == "--fullscreen") {
      line.Stage = line.FullScreen = true;
    } else if (options && a == "--reverse") {
      line.Spin.Reverse = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      for (const TValueOption& option : kValueOptions)
        if (a == option.Name) value = &option;
      if (!value) return usage("unknown option " + a);
    } else {
      line.Paths.push_back(a);
    }
  }
  if (value) return usage(std::string(value->Name) + " needs a value");
  if ((line.Zoom || line.Frame > 0) && !line.Stage) line.Stage = true;
  return line;
}

std::string UsageText() {
  return "usage: kelvaro360 [--fit | --natural] [PATH...]\n"
         "       kelvaro360 --stage | --fullscreen [--zoom Z] [--frame N] PATH...\n"
         "       and with a PATH: [--reverse] [--speed S] [--play loop|once|bounce] [--resume S]\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Shows a 360-degree turntable sequence and turns it by dragging, by keys, by the\n"
         "wheel, or by itself. PATH is a .360 file, a folder of JPEG files, or several JPEG\n"
         "files; folders and lists play in natural order (frame2 before frame10). A folder\n"
         "of row folders, files named with a row and a frame number (shoe_2_07.jpg), or a\n"
         ".360 file that says so, is a spin in rows, shot from several heights. With no\n"
         "PATH it opens panorama.360 beside the program.\n"
         "\n"
         "Options:\n"
         "  --fit        show frames larger than the viewer whole, scaled down (the\n"
         "               default for a PATH)\n"
         "  --natural    show frames at their own size, cut to the viewer\n"
         "  --stage      open PATH in the stage: a plain window as large as the frames\n"
         "               allow (F11 full screen, Ctrl+wheel or 1 and 0 to zoom)\n"
         "  --fullscreen the stage, full screen\n"
         "  --zoom Z     open the stage zoomed to Z (1 = 100 %) about the centre\n"
         "  --frame N    open the stage on frame N (of the row it opens on)\n"
         "  --reverse    turn the other way (R turns it back)\n"
         "  --speed S    turn by itself once in S seconds (4 unless given; + and - a\n"
         "               fifth faster or slower)\n"
         "  --play MODE  start turning by itself: loop (round and round), once (round\n"
         "               once, stopping on the last frame) or bounce (back and forth\n"
         "               between the row's ends, for less than a full turn)\n"
         "  --resume S   turn by itself again S seconds after a drag, key or wheel\n"
         "               stopped it (0: never; the stage's default is 3)\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Keys:\n" +
         KeyHelpLines() +
         "Up, Down, End, PgUp, PgDn and R, and the options that say how a spin turns,\n"
         "are for spins opened (PATH, drop or Ctrl+O), not the bundled panorama.360.\n"
         "\n"
         "Drop a .360 file, a folder or JPEG files on the window to open them.\n";
}

std::string VersionText() { return std::string("kelvaro360 ") + KELVARO_VERSION + "\n"; }
