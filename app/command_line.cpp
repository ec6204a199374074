#include "command_line.h"

#include "key_commands.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool options = true;
  const std::string* value = nullptr;  // the option whose value comes next
  const auto usage = [&](std::string error) {
    line.Action = TCommandLine::TAction::Usage;
    line.Error = std::move(error);
    return line;
  };
  for (const std::string& a : arguments) {
    if (value) {
      const std::string& option = *value;
      value = nullptr;
      std::size_t used = 0;
      try {
        if (option == "--zoom") {
          const double zoom = std::stod(a, &used);
          if (used == a.size() && zoom > 0 && zoom <= 8) {
            line.Zoom = zoom;
            continue;
          }
        } else {
          const int frame = std::stoi(a, &used);
          if (used == a.size() && frame >= 0) {
            line.Frame = frame;
            continue;
          }
        }
      } catch (const std::exception&) {
      }
      return usage(option == "--zoom" ? "--zoom takes a zoom from above 0 to 8 (1 = 100 %), not '" + a + "'"
                                      : "--frame takes a frame number from 0, not '" + a + "'");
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
    } else if (options && (a == "--zoom" || a == "--frame")) {
      value = &a;
    } else if (options && a.size() > 1 && a[0] == '-') {
      line.Action = TCommandLine::TAction::Usage;
      line.Error = "unknown option " + a;
      return line;
    } else {
      line.Paths.push_back(a);
    }
  }
  if (value) return usage(*value + " needs a value");
  if ((line.Zoom || line.Frame > 0) && !line.Stage) line.Stage = true;
  return line;
}

std::string UsageText() {
  return "usage: kelvaro360 [--fit | --natural] [PATH...]\n"
         "       kelvaro360 --stage | --fullscreen [--zoom Z] [--frame N] PATH...\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Shows a 360-degree turntable sequence and turns it by dragging, by keys, by the\n"
         "wheel, or by itself. PATH is a .360 file, a folder of JPEG files, or several JPEG\n"
         "files; folders and lists play in natural order (frame2 before frame10). With no\n"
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
         "  --frame N    open the stage on frame N\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Keys:\n" +
         KeyHelpLines() +
         "\n"
         "Drop a .360 file, a folder or JPEG files on the window to open them.\n";
}

std::string VersionText() { return std::string("kelvaro360 ") + KELVARO_VERSION + "\n"; }
