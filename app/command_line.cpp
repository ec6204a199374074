#include "command_line.h"

#include "key_commands.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool options = true;
  for (const std::string& a : arguments) {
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
    } else if (options && a.size() > 1 && a[0] == '-') {
      line.Action = TCommandLine::TAction::Usage;
      line.Error = "unknown option " + a;
      return line;
    } else {
      line.Paths.push_back(a);
    }
  }
  return line;
}

std::string UsageText() { return "usage: kelvaro360 [--fit | --natural] [PATH...]\n"; }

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
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Keys:\n" +
         KeyHelpLines() +
         "\n"
         "Drop a .360 file, a folder or JPEG files on the window to open them.\n";
}

std::string VersionText() { return std::string("kelvaro360 ") + KELVARO_VERSION + "\n"; }
