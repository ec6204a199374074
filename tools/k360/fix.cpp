// k360 fix: the spin (a container, a folder, JPEG files) looked at frame by
// frame, its object's swing over the turn taken out, its exposure evened, its
// background made white and its frames cut to the object, as asked, written
// as a .360 of the same rows.
#include <cstdio>

#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/core/heap_policy.h"
#include "platform/core/replacing_file.h"
#include "retouch/fixed_spin.h"
#include "retouch/spin_findings.h"
#include "retouch/spin_frames.h"
#include "tools/k360/commands.h"

namespace {

constexpr double kDefaultMargin = 5;
constexpr double kMostMargin = 100;

struct TFixOptions {
  std::string Output;
  TArgs Inputs;
  TFixRequest Request;
  double Margin = kDefaultMargin;
  bool Report = false;
};

// "--crop" takes its margin only as a word of its own that ends in '%'
// ("--crop 8%") or after '=' ("--crop=8"): anything else after it is a path.
TArgs WithCropMargins(const TArgs& arguments) {
  TArgs out;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--") {
      out.insert(out.end(), arguments.begin() + std::ptrdiff_t(i), arguments.end());
      break;
    }
    if (arguments[i] != "--crop") {
      out.push_back(arguments[i]);
    } else if (i + 1 < arguments.size() && arguments[i + 1].ends_with('%')) {
      out.push_back("--crop=" + arguments[++i]);
    } else {
      out.push_back("--crop=" + std::to_string(int(kDefaultMargin)));
    }
  }
  return out;
}

TFixOptions ParseFix(const TArgs& arguments) {
  TFixOptions options;
  TOptionParser parser;
  parser.Text("-o", options.Output)
      .Flag("--centre", [&options] { options.Request.Centre = true; })
      .Flag("--report", [&options] { options.Report = true; })
      .Flag("--level", [&options] { options.Request.Level = true; })
      .Flag("--white", [&options] { options.Request.White = true; })
      .Whole("--quality", 1, 100, [&options](int quality) { options.Request.Quality = quality; })
      .Value("--crop", "a margin from 0 to 100 per cent, such as 5%", [&options](const std::string& value) {
        std::string number = value.ends_with('%') ? value.substr(0, value.size() - 1) : value;
        const std::optional<double> margin = DecimalNumber(number);
        if (!margin || *margin < 0 || *margin > kMostMargin) return false;
        options.Margin = *margin;
        options.Request.Crop = true;
        return true;
      });
  options.Inputs = parser.Parse(WithCropMargins(arguments));
  if (options.Inputs.empty()) throw EUsage("give one container, a folder or JPEG files: fix -o OUT.360 PATH...");
  if (!options.Report && options.Output.empty()) throw EUsage("give the file to write: fix -o OUT.360 PATH...");
  const TFixRequest& asked = options.Request;
  if (!options.Report && !asked.Centre && !asked.Crop && !asked.Level && !asked.White)
    throw EUsage("nothing to fix: give --centre, --crop, --level or --white (or --report)");
  return options;
}

}  // namespace

int RunFix(const TArgs& arguments) {
  const TFixOptions options = ParseFix(arguments);
  // A decoded frame on every thread, twice over: each handed back when freed.
  KeepFrameBlocksInHeap();
  try {
    const TSpinFrames frames(options.Inputs);
    const std::vector<TRowFindings> rows = FindInSpin(frames, options.Request.Centre, options.Margin);
    if (options.Report) {
      for (const TRowFindings& row : rows) std::printf("%s\n", ReportLine(row).c_str());
      return 0;
    }
    for (const std::string& refusal : Refusals(rows, options.Request))
      std::fprintf(stderr, "k360: %s\n", refusal.c_str());
    WriteFixedSpin(frames, rows, options.Request, options.Output);
    std::printf("%s: %zu frame%s\n", options.Output.c_str(), frames.Count(), frames.Count() == 1 ? "" : "s");
    return 0;
  } catch (const EWriteError& e) {
    return FailWrite(options.Output, e);
  } catch (const Exception&) {
    // A frame that cannot be read or decoded is said as a load says it.
    return Fail(LoadFailureText(std::current_exception(), options.Inputs.front()));
  }
}
