// The line a long export keeps rewriting on a terminal: what it does, how far
// it is, and the time left at the pace so far. Time comes from the clock it
// is given.
#pragma once

#include <functional>
#include <optional>
#include <string>

// "encoding frame 12 of 36, 8 s left"; no time left while none is known.
std::string ProgressText(const std::string& doing, int done, int total, std::optional<double> secondsLeft);

class TProgressLine {
 public:
  using TClock = std::function<double()>;  // seconds, from any start
  using TSink = std::function<void(const std::string& line)>;

  // The line goes to the sink at most every `interval` seconds, and whenever
  // a stage starts or ends.
  TProgressLine(TClock clock, TSink sink, double interval = 0.2);

  // A stage of `total` steps starts ("loading", "encoding").
  void Start(std::string doing, int total);
  // `done` steps of the stage are.
  void Done(int done);

 private:
  TClock FClock;
  TSink FSink;
  double FInterval;
  std::string FDoing;
  int FTotal = 0;
  double FStarted = 0;
  std::optional<double> FShown;  // when the line was last given
};
