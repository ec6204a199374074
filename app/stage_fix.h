// The stage's look at the spin it shows, for seeing it corrected: the spin's
// paths read again and every frame looked at on a thread of its own, as the
// command line's fix does, so that the stage keeps turning meanwhile. What
// it finds comes to the event thread as each frame's correction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "img360/stage_view.h"
#include "retouch/fixed_spin.h"
#include "retouch/spin_findings.h"

// What the stage shows corrected: the swing taken out and the exposure
// evened, as `k360 fix --centre --level` writes it.
TFixRequest PreviewedFix();

struct TStageFixFound {
  // By frame, in the order the spin holds them; empty when the look failed.
  std::vector<TFrameCorrection> Corrections;
  // In one line: what the corrections could not do ("row 0: not centred:
  // ..."), or why the look failed naming the file; empty when all was done.
  std::string Problem;
  // What was found, for writing the spin corrected; none when the look failed.
  std::shared_ptr<const std::vector<TRowFindings>> Rows;
};

class TStageFix {
 public:
  // On the event thread: `progress` with "Analysing 12/36" while it runs,
  // then `ended` once with what it found; neither when cancelled.
  // `onLooked`, when given, runs on the look's threads after each frame.
  TStageFix(std::vector<std::string> paths, std::function<void(const std::string&)> progress,
            std::function<void(const TStageFixFound&)> ended, TLookProgress onLooked = {});
  // Stops the look and waits for its thread; neither callback runs after.
  ~TStageFix();
  TStageFix(const TStageFix&) = delete;
  TStageFix& operator=(const TStageFix&) = delete;

  // Until the thread has ended, its last word handed to the event thread.
  void Wait();

 private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // the callbacks' guard
  std::jthread FThread;
};
