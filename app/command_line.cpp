/*
 * Turns the program's arguments into a TCommandLine and writes the texts for help, usage and
 * version. ParseCommandLine registers a handler for each option; the handlers fill one result
 * while the parser runs, and values pass through NumberIn, PlayMode or WholeNumber, where an empty
 * result means refusal. A usage error comes back as an action with its message and is not thrown
 * on to the caller. HelpText takes its key lists from the command table, while its option lines
 * are typed by hand and have to be kept in step with the handlers.
 */
#include "app/command_line.h"

#include "app/command_table.h"
#include "img360/spin_turning.h"
#include "platform/core/option_parser.h"

namespace {

// A number, the whole argument, within [least, most] (least excluded when
// `aboveLeast`); none otherwise.
std::optional<double> NumberIn(const std::string& text, double least, double most, bool aboveLeast = false) {
  // Both bounds are tested in the positive sense, so a NaN would fail them and be refused. With
  // aboveLeast a zoom of 0 is refused, while --resume, which leaves it out, accepts 0.
  const std::optional<double> value = DecimalNumber(text);
  if (value && (aboveLeast ? *value > least : *value >= least) && *value <= most) return value;
  return std::nullopt;
}

// The match is exact and case counts: "Loop" gives none, which makes --play a usage error.
std::optional<TPlayMode> PlayMode(const std::string& text) {
  if (text == "loop") return TPlayMode::Loop;
  if (text == "once") return TPlayMode::Once;
  if (text == "bounce") return TPlayMode::Bounce;
  return std::nullopt;
}

// Words into lines of at most 79 characters.
std::string Wrapped(const std::string& text) {
  std::string lines, line, word;
  // Moves the finished word onto the current line, first starting a new line if it would not fit.
  // The 1 is the joining space: after 75 characters a word of 3 makes 79 and stays, a word of 4
  // makes 80 and wraps. An empty word is ignored, so double spaces collapse into one. A single
  // word longer than 79 is not split but gets a line of its own.
  const auto put = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > 79) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      put();
    else
      word += c;
  }
  // The last word has no space after it to trigger put, so without this call it would be lost.
  put();
  return lines + line + "\n";
}

// The bundled file's keys, as the help names them: "Left, Right, Home, ...".
std::string BundledKeyNames() {
  // Rows without keys, which are the wheel's, are passed over because the sentence built from this
  // speaks of keys.
  std::string names;
  for (const TCommandRow& row : CommandRows())
    if ((row.Contexts & kBundledFile) && !row.Keys.empty())
      names += (names.empty() ? "" : ", ") + std::string(row.Names);
  return names;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  using TAction = TCommandLine::TAction;
  TCommandLine line;
  const auto help = [&] { line.Action = TAction::Help; };
  TOptionParser options;
  // The handlers hold line and help by reference, so both must stay alive until Parse has
  // returned. --fullscreen sets Stage as well, so code that tests only Stage sees both options.
  options.Final("--help", help)
      .Final("-h", help)
      .Final("--version", [&] { line.Action = TAction::Version; })
      .Flag("--fit", [&] { line.Fit = true; })
      .Flag("--natural", [&] { line.Fit = false; })
      .Flag("--stage", [&] { line.Stage = true; })
      .Flag("--fullscreen", [&] { line.Stage = line.FullScreen = true; })
      .Flag("--reverse", [&] { line.Spin.Reverse = true; })
      .Value("--zoom", "a zoom from above 0 to 16 (1 = 100 %)",
             [&](const std::string& value) { return (line.Zoom = NumberIn(value, 0, 16, true)).has_value(); })
      .Value("--frame", "a count of frames after the first (0 or more)",
             [&](const std::string& value) {
               // Frame is a plain int with no empty state, so the result is held apart and copied
               // only when valid; a refused count leaves Frame as it was. The upper bound,
               // 536870912, stays well inside an int.
               const std::optional<int> frame = WholeNumber(value, 0, 1 << 29);
               if (frame) line.Frame = *frame;
               return frame.has_value();
             })
      .Value("--speed", "seconds per turn, from 0.1 to 3600",
             [&](const std::string& value) {
               // The result is stored before it is tested: a refused value leaves the optional
               // empty and the false return reports it. The limits come from TSpinTurning, but the
               // message above spells them out, so a change to the constants has to be made there
               // too.
               line.Spin.SecondsPerTurn =
                   NumberIn(value, TSpinTurning::kFewestSecondsPerTurn, TSpinTurning::kMostSecondsPerTurn);
               return line.Spin.SecondsPerTurn.has_value();
             })
      .Value("--play", "loop, once or bounce",
             [&](const std::string& value) { return (line.Spin.Play = PlayMode(value)).has_value(); })
      .Value("--resume", "seconds from 0 (never) to 3600", [&](const std::string& value) {
        // Zero is a real value here, "never", and differs from an empty optional, which means the
        // option was not given.
        line.Spin.ResumeSeconds = NumberIn(value, 0, TSpinTurning::kMostSecondsPerTurn);
        return line.Spin.ResumeSeconds.has_value();
      });
  try {
    // When Parse throws, this assignment does not happen and Paths stays empty. Options may
    // already have been set by then, so a caller should look at Action before the other fields.
    line.Paths = options.Parse(arguments);
  } catch (const EUsage& e) {
    line.Action = TAction::Usage;
    line.Error = e.Message();
    return line;
  }
  // A zoom or a start frame has a meaning only in the stage, so either one opens it. --zoom 1
  // counts because the optional is set, but --frame 0 equals the default and does not open the
  // stage by itself.
  if ((line.Zoom || line.Frame > 0) && !line.Stage) line.Stage = true;
  return line;
}

std::string UsageText() {
  return "usage: kelvaro360 [--fit | --natural] [PATH...]\n"
         "       kelvaro360 --stage | --fullscreen [--zoom Z] [--frame N] PATH...\n"
         "       and with a PATH: [--reverse] [--speed S] [--play loop|once|bounce] [--resume S]\n";
}

std::string HelpText() {
  // The column of the option texts is made by hand with spaces; only the key lines and the wrapped
  // sentence are laid out by code. A row added to the command table for one of the contexts asked
  // for below appears here without a change.
  return UsageText() +
         "\n"
         "Shows a 360-degree turntable sequence and turns it by dragging, by keys, by the\n"
         "wheel, or by itself. PATH is a .360 file, a folder of JPEG files, or several JPEG\n"
         "files; folders and lists play in natural order (frame2 before frame10). A folder\n"
         "of row folders, files named with a row and a frame number (shoe_2_07.jpg), or a\n"
         ".360 file that says so, is a spin in rows, shot from several heights. With no\n"
         "PATH it opens panorama.360 beside the program.\n"
         "\n"
         "Options (a value after its option or an = sign: --zoom 2 or --zoom=2):\n"
         "  --fit        show frames larger than the viewer whole, scaled down (the\n"
         "               default for a PATH)\n"
         "  --natural    show frames at their own size, cut to the viewer\n"
         "  --stage      open PATH in the stage: a plain window as large as the frames\n"
         "               allow (F11 full screen; Ctrl+wheel zooms, 1 shows 100 %: a frame\n"
         "               pixel per screen pixel, 0 fits)\n"
         "  --fullscreen the stage, full screen\n"
         "  --zoom Z     open the stage zoomed to Z (1 = 100 %) about the centre: from\n"
         "               100 % or the fit, whichever is less, to 8 (16 for frames no\n"
         "               larger than the screen)\n"
         "  --frame N    open the stage N frames after the first of the row it opens on\n"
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
         "Keys, in the skinned window:\n" +
         KeyHelpLines(kOpenedSpin) +
         Wrapped("The bundled panorama.360 takes only " + BundledKeyNames() +
                 "; the others, and the options that say how a spin turns, are for spins opened (PATH, drop or "
                 "Ctrl+O).") +
         "\n"
         "Keys, in the stage:\n" +
         KeyHelpLines(kStage) +
         "An export runs while the stage turns on; the preview shows the spin as\n"
         "k360 fix --centre --level would write it (its swing taken out, its exposure\n"
         "evened) once every frame is analysed.\n"
         "\n"
         "Drop a .360 file, a folder or JPEG files on the window to open them.\n";
}

// Starting from a std::string makes each + join text; two bare literals could not be added.
std::string VersionText() { return std::string("kelvaro360 ") + KELVARO_VERSION + "\n"; }
