/*
 * Looks at a spin's frames on a thread of its own and hands the event thread their corrections.
 * Look reads the paths, gathers findings by row, and derives both the corrections and the refusals
 * from them. Progress and result are queued behind the FAlive guard, which the destructor drops
 * before it stops the thread.
 */
#include "app/stage_fix.h"

#include "app/one_line.h"
#include "app/translations.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "retouch/spin_frames.h"

namespace {

// The margin the command line crops with; the preview does not crop, but
// the findings are the same.
constexpr double kMargin = 5;

TStageFixFound Look(const std::vector<std::string>& paths, const TLookProgress& progress) {
  TStageFixFound found;
  const TSpinFrames frames(paths);
  auto rows = std::make_shared<const std::vector<TRowFindings>>(FindInSpin(frames, true, kMargin, progress));
  for (const TFrameFix& fix : FrameFixes(*rows, PreviewedFix(), frames.Count()))
    found.Corrections.push_back({fix.Shift, fix.Gain});
  // Refusals do not empty the corrections; two of them share the line as "a; b".
  for (const std::string& refusal : Refusals(*rows, PreviewedFix()))
    found.Problem += (found.Problem.empty() ? "" : "; ") + refusal;
  found.Problem = OneLine(found.Problem);
  found.Rows = std::move(rows);
  return found;
}

}  // namespace

// The corrections, the refusals and TStageFixSave all take this one request, so the file saved is
// corrected as previewed. A change here changes all three.
TFixRequest PreviewedFix() {
  TFixRequest request;
  request.Centre = true;
  request.Level = true;
  return request;
}

TStageFix::TStageFix(std::vector<std::string> paths, std::function<void(const std::string&)> progress,
                     std::function<void(const TStageFixFound&)> ended, TLookProgress onLooked) {
  const std::weak_ptr<bool> alive = FAlive;
  // Translated on the event thread, which installs the translation.
  const std::string analysing = Tr("Analysing %1");
  FThread = std::jthread([=, paths = std::move(paths)](std::stop_token stop) {
    const TLookProgress looked = [&](std::size_t done, std::size_t total) {
      // Throwing is how a stop gets out of the look between frames; the EAbort handler below then
      // returns without queuing ended.
      if (stop.stop_requested()) throw EAbort();
      // Each call fills in its own copy, since calls may come from several threads and share the
      // translated sentence.
      std::string text = analysing;
      if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(done) + "/" + std::to_string(total));
      Application->Queue([alive, progress, text] {
        if (alive.lock()) progress(text);
      });
      if (onLooked) onLooked(done, total);
    };
    TStageFixFound found;
    try {
      found = Look(paths, looked);
    } catch (const EAbort&) {
      return;
    } catch (const Exception&) {
      // The load's failure, in the sentence that names the file.
      found = {{}, OneLine(LoadFailureText(std::current_exception(), paths.front())), nullptr};
    } catch (const std::exception& e) {
      found = {{}, OneLine(paths.front() + ": " + e.what()), nullptr};
    }
    Application->Queue([alive, ended, found = std::move(found)] {
      if (alive.lock()) ended(found);
    });
  });
}

TStageFix::~TStageFix() {
  *FAlive = false;
  // The weak pointers in queued calls expire here, so neither callback runs, even for a result
  // queued before the stop.
  FAlive.reset();
  FThread.request_stop();
}

void TStageFix::Wait() {
  if (FThread.joinable()) FThread.join();
}
