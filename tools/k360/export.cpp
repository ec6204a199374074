// k360 export: the spin (a container, a folder, JPEG files) loaded fitted as
// the viewer loads it, then written as a video, an animated image or an
// offline web page.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "img360/load_failure.h"
#include "publish/export_paths.h"
#include "publish/progress_line.h"
#include "tools/k360/commands.h"
#include "tools/k360/options.h"
#include "tools/k360/store_load.h"

namespace {

// The help text of --seconds states this limit as a literal, so the two change together.
constexpr double kMostSecondsPerTurn = 3600;
constexpr int kMostTurns = 100;
constexpr int kMostRow = 9999;

// The handlers keep references to `output` and `settings` and fill them while Parse runs, so both
// must outlive that call. A handler that returns false has refused the value and leaves the
// settings as they were.
void AddExportOptions(TOptionParser& options, std::string& output, TExportSettings& settings) {
  options.Text("-o", output);
  options.Value("--size", "WIDTHxHEIGHT, such as 1280x720, each side from 1 to " + std::to_string(kMaxSide),
                [&settings](const std::string& value) {
                  const std::optional<TSides> sides = WidthByHeight(value, kMaxSide);
                  if (sides) settings.Box = {sides->Width, sides->Height};
                  return sides.has_value();
                });
  options.Value("--seconds", "seconds above 0, at most 3600", [&settings](const std::string& value) {
    const std::optional<double> seconds = DecimalNumber(value);
    // The empty case is tested first, since the comparisons read the number. Zero is refused, 3600
    // itself accepted.
    if (!seconds || *seconds <= 0 || *seconds > kMostSecondsPerTurn) return false;
    settings.SecondsPerTurn = *seconds;
    return true;
  });
  options.Whole("--turns", 1, kMostTurns, [&settings](int turns) { settings.Turns = turns; });
  options.Whole("--row", 0, kMostRow, [&settings](int row) { settings.Row = row; });
  options.Flag("--all-rows", [&settings] { settings.AllRows = true; });
  options.Flag("--bounce", [&settings] { settings.Bounce = true; });
  options.Flag("--reverse", [&settings] { settings.Reverse = true; });
  options.Whole("--quality", 1, 100, [&settings](int quality) { settings.Quality = quality; });
  options.Flag("--zoom", [&settings] { settings.Zoom = true; });
}

// A steady clock, so that setting the system time does not disturb the progress line; only
// differences between two readings mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// "2.4 s" or "12 s".
std::string SecondsText(double seconds) {
  char text[32];
  // The format is chosen before rounding: 2.44 gives "2.4 s" and 12.3 gives "12 s", while 9.96
  // gives "10.0 s".
  std::snprintf(text, sizeof text, seconds < 10 ? "%.1f s" : "%.0f s", seconds);
  return text;
}

}  // namespace

// Wrong combinations of options leave as EUsage before anything is opened. After that the order is
// output, load, encode, result line, and a load failure or a refused setting returns 1.
int RunExport(const TArgs& arguments) {
  std::string output;
  TExportSettings settings;
  TOptionParser options;
  AddExportOptions(options, output, settings);
  // Fills `output` and `settings` through the handlers; what it returns are the input paths.
  const TArgs args = options.Parse(arguments);
  if (output.empty()) throw EUsage("give the file to write: export -o OUT PATH...");
  if (args.empty()) throw EUsage("give one container, a folder or JPEG files: export -o OUT PATH...");
  if (settings.Row && settings.AllRows) throw EUsage("--row and --all-rows cannot both be given");
  // The ending of the output name alone decides the kind, and with it which options are allowed.
  const TExportKind kind = ExportKindOf(output);
  const bool page = kind == TExportKind::WebPage;
  if (settings.Zoom && !page) throw EUsage("--zoom is for a web page: give OUT without a video or image ending");
  // A page turns as its viewer wants: nothing of it is played in advance.
  if (page && (settings.AllRows || settings.Bounce || settings.Turns != 1))
    throw EUsage("--turns, --all-rows and --bounce are for videos and animated images, not a web page");

  // Made first: encoders that cannot be loaded, or a folder that cannot take
  // the output, are said before the load.
  TExportOutput target(output);

  // The progress line only where someone watches it; it is erased for the result.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  TProgressLine progress(Now, [terminal](const std::string& line) {
    // Back to column 0 and clear to the end of the line, so a shorter text leaves nothing of a
    // longer one behind.
    if (terminal) std::fprintf(stderr, "\r\033[K%s", line.c_str());
  });
  // Called before any result or error is printed, which would otherwise land on the end of the
  // progress line.
  const auto erase = [terminal] {
    if (terminal) std::fputs("\r\033[K", stderr);
  };

  // Optional, so that it can be constructed inside the try block and still be used for encoding
  // after it.
  std::optional<TSpinToExport> spin;
  try {
    bool started = false;
    // The output decides the box the frames are fitted to, which is why `target` has to exist
    // before the load. The total is known only once the first callback arrives, so the progress
    // line starts there.
    spin.emplace(args, target.Box(settings), [&](int done, int total) {
      if (!started) progress.Start("loading", total);
      started = true;
      progress.Done(done);
    });
  } catch (const EAbort&) {
    erase();
    return 1;  // the store has said why
  } catch (const Exception&) {
    erase();
    // The earlier check for empty arguments guarantees args[0].
    return Fail(LoadFailureText(std::current_exception(), args[0]));
  }
  erase();

  TExportResult result;
  try {
    bool encoding = false;
    // The same progress line starts again under a new label, at the first callback of the encoder.
    result = target.Write(*spin, settings, [&](int done, int total) {
      if (!encoding) progress.Start("encoding", total);
      encoding = true;
      progress.Done(done);
    });
  } catch (const EExportSetting& e) {
    erase();
    // Only a setting that does not suit the export is answered here; other exceptions pass to the
    // caller.
    return Fail(args[0] + ": " + e.Message());
  }
  erase();
  if (page)
    std::printf("%s: %s, %dx%d, %d frame%s, %s a turn, %s\n", output.c_str(), ExportKindName(kind), result.Canvas.Width,
                result.Canvas.Height, result.Frames, result.Frames == 1 ? "" : "s", SecondsText(result.Seconds).c_str(),
                MiBText(result.Bytes).c_str());
  else
    std::printf("%s: %s, %dx%d, %d frame%s, %s, %s\n", output.c_str(), ExportKindName(kind), result.Canvas.Width,
                result.Canvas.Height, result.Frames, result.Frames == 1 ? "" : "s", SecondsText(result.Seconds).c_str(),
                MiBText(result.Bytes).c_str());
  return 0;
}
