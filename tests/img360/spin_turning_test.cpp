// How an open spin turns, driven by ticks of so many milliseconds: a frame
// per interval by the clock (several for a late tick), the three playing
// modes to their ends, turning stopped by input and back after the wait
// (which input starts again and a hold puts off), the speed, the readout's
// lifetime and the wheel. Each row starts a spin, runs its operations and
// checks the frame after each and where the turning ends.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "img360/spin_turning.h"

namespace {

// Time exists here only as the milliseconds handed to Tick, so each case is exact and needs no
// real waiting. A TSpinTurning moves the TSpinPosition it was built on; the test keeps that
// position, records its index after each operation, and at the end asks the turning object whether
// it turns, waits to resume or shows a readout, and when it next needs a tick. Mode and options
// are set before the first operation. The plain tests below check what commands report through
// TChange and how settings pass from one spin to the next.
struct Op {
  enum Kind {
    Tick,
    HeldTick,
    Start,
    Stop,
    Toggle,
    Turn,
    Quarter,
    Row,
    Reverse,
    Hold,
    Input,
    Faster,
    Slower,
    Changed,
    Wheel,
    RowWheel,
    Default
  } Kind;
  // Default takes milliseconds too, which the test divides into seconds. 120 wheel units make one
  // notch.
  int N = 0;  // milliseconds, frames, rows, eighths of a degree
};

struct TurningCase {
  const char* Name;
  int Count;
  std::optional<TSpinLayout> Layout;
  // Left empty, it asks for no wait, so the one given by Default applies.
  TSpinOptions Asked;
  TPlayMode Mode;
  std::vector<Op> Ops;
  // Needs one entry per operation, since the whole lists are compared; -1 stands for an empty
  // spin.
  std::vector<int> Indices;  // after each operation
  bool ByItself, Pending;
  // Milliseconds to the nearest thing due: a frame, the end of the wait or the end of the readout.
  // After Faster and two ticks of 800 the next frame is 800 away but the 2000 ms readout has 400
  // left, so 400 is expected. It is empty when nothing is due.
  std::optional<unsigned> Next;
  bool Readout = false, Speed = false;
};
void PrintTo(const TurningCase& c, std::ostream* os) { *os << c.Name; }

// A turn is one row, so four frames in 4 s again make 1000 ms each, although the spin holds 12.
constexpr TSpinLayout kThreeRowsOfFour{3, 4, 0, false};

// Zero means turning never comes back by itself. The 0.05 s of several cases is 50 ms, which ticks
// of 49 and 1 meet exactly.
TSpinOptions Resuming(double seconds) {
  TSpinOptions options;
  options.ResumeSeconds = seconds;
  return options;
}

TSpinOptions Reversed() {
  TSpinOptions options;
  options.Reverse = true;
  return options;
}

// Four frames in 4 s: a frame each 1000 ms.
const TurningCase kCases[] = {
    {"LoopTurnsAFrameEachIntervalAndWraps",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Start}, {Op::Tick, 999}, {Op::Tick, 1}, {Op::Tick, 1000}, {Op::Tick, 1000}, {Op::Tick, 1000}},
     {0, 0, 1, 2, 3, 0},
     true,
     false,
     1000u},
    {"ALateTickTurnsTheFramesItsTimeHolds",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Start}, {Op::Tick, 2500}, {Op::Tick, 500}},
     {0, 2, 3},
     true,
     false,
     1000u},
    {"ReversedGoesTheOtherWay",
     4,
     std::nullopt,
     Reversed(),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Tick, 1000}, {Op::Tick, 1000}},
     {0, 3, 2},
     true,
     false,
     1000u},
    {"OnceStopsOnTheFrameBeforeItsStart",
     4,
     std::nullopt,
     {},
     TPlayMode::Once,
     {{Op::Start}, {Op::Tick, 1000}, {Op::Tick, 1000}, {Op::Tick, 1000}, {Op::Tick, 1000}},
     {0, 1, 2, 3, 3},
     false,
     false,
     std::nullopt},
    {"OnceFromAnyFrameGoesRoundOnce",
     4,
     std::nullopt,
     {},
     TPlayMode::Once,
     {{Op::Turn, 2}, {Op::Start}, {Op::Tick, 3000}, {Op::Tick, 1000}},
     {2, 2, 1, 1},
     false,
     false,
     std::nullopt},
    {"OnceEndedDoesNotComeBackAfterTheWait",
     4,
     std::nullopt,
     Resuming(0.05),
     TPlayMode::Once,
     {{Op::Start}, {Op::Tick, 3000}, {Op::Tick, 60000}},
     {0, 3, 3},
     false,
     false,
     std::nullopt},
    {"BounceTurnsBackAtTheRowsEnds",
     4,
     std::nullopt,
     {},
     TPlayMode::Bounce,
     {{Op::Start},
      {Op::Tick, 1000},
      {Op::Tick, 1000},
      {Op::Tick, 1000},
      {Op::Tick, 1000},
      {Op::Tick, 1000},
      {Op::Tick, 1000},
      {Op::Tick, 1000}},
     {0, 1, 2, 3, 2, 1, 0, 1},
     true,
     false,
     1000u},
    {"BounceStaysInItsRow",
     12,
     kThreeRowsOfFour,
     {},
     TPlayMode::Bounce,
     {{Op::Row, 1}, {Op::Start}, {Op::Tick, 4000}},
     {4, 4, 6},
     true,
     false,
     1000u},
    {"ATurnByHandStopsTurningAndItComesBackAfterTheWait",
     4,
     std::nullopt,
     Resuming(0.05),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Turn, 1}, {Op::Tick, 49}, {Op::Tick, 1}, {Op::Tick, 999}, {Op::Tick, 1}},
     {0, 1, 1, 1, 1, 2},
     true,
     false,
     1000u},
    {"InputStartsTheWaitAgain",
     4,
     std::nullopt,
     Resuming(0.05),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Turn, -1}, {Op::Tick, 30}, {Op::Input}, {Op::Tick, 49}},
     {0, 3, 3, 3, 3},
     false,
     true,
     1u},
    {"AWaitEndingWhileTheSpinIsHeldStartsAgain",
     4,
     std::nullopt,
     Resuming(0.05),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Quarter, 1}, {Op::HeldTick, 50}, {Op::Tick, 49}},
     {0, 1, 1, 1},
     false,
     true,
     1u},
    {"NoWaitNeverComesBack",
     4,
     std::nullopt,
     Resuming(0),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Turn, 1}, {Op::Tick, 60000}},
     {0, 1, 1},
     false,
     false,
     std::nullopt},
    {"StoppedOnPurposeNothingComesBack",
     4,
     std::nullopt,
     Resuming(0.05),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Turn, 1}, {Op::Toggle}, {Op::Toggle}},
     {0, 1, 1, 1},
     false,
     false,
     std::nullopt},
    {"AHoldStopsTurningOnlyWhenItIsToComeBack",
     4,
     std::nullopt,
     Resuming(0),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Hold}, {Op::Tick, 1000}},
     {0, 0, 1},
     true,
     false,
     1000u},
    {"AHoldWithAWaitStopsTurning",
     4,
     std::nullopt,
     Resuming(1),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Hold}, {Op::Tick, 999}},
     {0, 0, 0},
     false,
     true,
     1u},
    {"TheWindowsOwnWaitWhenNoneWasAsked",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Default, 3000}, {Op::Start}, {Op::Turn, 1}, {Op::Tick, 2999}},
     {0, 0, 1, 1},
     false,
     true,
     1u},
    {"NoWaitOfTheWindowCancelsOneUnderWay",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Default, 3000}, {Op::Start}, {Op::Turn, 1}, {Op::Default, 0}},
     {0, 0, 1, 1},
     false,
     false,
     std::nullopt},
    {"ARowRowEndsAndReversingLetItTurnOn",
     12,
     kThreeRowsOfFour,
     Resuming(1),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Row, 1}, {Op::Reverse}, {Op::Tick, 1000}, {Op::Row, 5}, {Op::Row, -1}},
     {0, 4, 4, 7, 11, 7},
     true,
     false,
     1000u},
    {"FasterIsAFifthQuickerAndSaysSoForAWhile",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Start}, {Op::Faster}, {Op::Tick, 800}, {Op::Tick, 800}},
     {0, 0, 1, 2},
     true,
     false,
     400u,
     true,
     true},
    {"TheSpeedsReadoutGoesTwoSecondsAfterTheChange",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Slower}, {Op::Tick, 1999}, {Op::Tick, 1}},
     {0, 0, 0},
     false,
     false,
     std::nullopt},
    {"TheReadoutStaysTwoSecondsAfterTheLastChange",
     4,
     std::nullopt,
     {},
     TPlayMode::Loop,
     {{Op::Changed}, {Op::Tick, 1500}, {Op::Changed}, {Op::Tick, 1999}},
     {0, 0, 0, 0},
     false,
     false,
     1u,
     true},
    {"TheWheelAddsUpToWholeNotchesAndStopsTurning",
     4,
     std::nullopt,
     Resuming(1),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Wheel, 60}, {Op::Wheel, 60}, {Op::Wheel, -240}},
     {0, 0, 1, 3},
     false,
     true,
     1000u},
    {"TheWheelWithRowsMovesARowAndTurningGoesOn",
     12,
     kThreeRowsOfFour,
     {},
     TPlayMode::Loop,
     {{Op::Start}, {Op::RowWheel, 240}, {Op::RowWheel, -120}},
     {0, 8, 4},
     true,
     false,
     1000u},
    {"AnEmptySpinNeitherTurnsNorWaits",
     0,
     std::nullopt,
     Resuming(1),
     TPlayMode::Loop,
     {{Op::Start}, {Op::Turn, 1}, {Op::Tick, 5000}},
     {-1, -1, -1},
     false,
     false,
     std::nullopt},
};

class SpinTurning : public ::testing::TestWithParam<TurningCase> {};

TEST_P(SpinTurning, TurnsAsItsTicksAndCommandsSay) {
  const TurningCase& c = GetParam();
  TSpinPosition position(c.Count, c.Layout);
  position.SetPlayMode(c.Mode);
  TSpinTurning turning(position);
  turning.Ask(c.Asked);
  std::vector<int> indices;
  for (const Op& op : c.Ops) {
    switch (op.Kind) {
      case Op::Tick:
        // Time short of a frame is kept: 2500 ms turn two frames and leave 500, and 500 more
        // complete the third.
        turning.Tick(unsigned(op.N));
        break;
      case Op::HeldTick:
        turning.Tick(unsigned(op.N), true);
        // A wait that runs out during a hold begins anew: after 50 ms held and 49 free, 1 ms of
        // the 50 is left.
        break;
      case Op::Start:
        turning.Start();
        break;
      case Op::Stop:
        turning.Stop();
        break;
      case Op::Toggle:
        // In the case that uses it twice a wait is under way: the first call starts turning, the
        // second stops it and leaves no wait behind.
        turning.Toggle();
        break;
      case Op::Turn:
        // A turn by hand stops automatic turning and begins the wait. Once the wait is over a full
        // interval passes before the next frame: 50 ms, then 1000.
        turning.Turn(op.N);
        break;
      case Op::Quarter:
        turning.TurnQuarters(op.N);
        break;
      case Op::Row:
        // Turning goes on through a row change. Reversed on row 1 at index 4, a tick of 1000 wraps
        // to 7; five rows up stop in the top row at 11, and one down is 7 again.
        turning.MoveRow(op.N);
        break;
      case Op::Reverse:
        turning.Reverse();
        break;
      case Op::Hold:
        // Stops turning only if a wait is set; with a wait of 0 nothing would start it again, so
        // it goes on.
        turning.Hold();
        break;
      case Op::Input:
        // Moves nothing, but sets a running wait back to its full length: the 30 ms used up before
        // it do not count.
        turning.Input();
        break;
      case Op::Faster:
        turning.Faster();
        break;
      case Op::Slower:
        turning.Slower();
        break;
      case Op::Changed:
        turning.Changed();
        break;
      case Op::Wheel:
        // Parts of a notch add up: 60 and 60 turn one frame, then -240 turns two back, from 1 past
        // 0 to 3.
        turning.Wheel(op.N, false);
        break;
      case Op::RowWheel:
        // Here a notch moves a row instead and does not stop turning: 240 goes from index 0 to 8,
        // -120 back to 4.
        turning.Wheel(op.N, true);
        break;
      case Op::Default:
        // Takes effect on a wait already under way: 0 cancels it.
        turning.SetResumeDefault(op.N / 1000.0);
        break;
    }
    indices.push_back(position.Index());
  }
  EXPECT_EQ(indices, c.Indices);
  EXPECT_EQ(turning.ByItself(), c.ByItself);
  EXPECT_EQ(turning.ResumePending(), c.Pending);
  EXPECT_EQ(turning.NextTick(), c.Next);
  EXPECT_EQ(turning.ReadoutShown(), c.Readout);
  EXPECT_EQ(turning.SpeedShown(), c.Speed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinTurning, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// What a command tells the window: which it takes, and what to show.
TEST(SpinTurningChanges, SayWhatToShowAndWhichCommandsAreTaken) {
  TSpinPosition position(4);
  TSpinTurning turning(position);
  EXPECT_FALSE(turning.MoveRow(1).Taken) << "one row: Up is no key here";
  const TSpinTurning::TChange started = turning.Start();
  // Turning says that automatic turning started or stopped, not which; Start and the Turn below
  // both set it.
  EXPECT_TRUE(started.Turning);
  EXPECT_FALSE(started.Frame) << "the first frame comes an interval later";
  const TSpinTurning::TChange turned = turning.Turn(1);
  EXPECT_TRUE(turned.Frame);
  EXPECT_TRUE(turned.Turning) << "a turn by hand stops turning by itself";
  EXPECT_TRUE(turning.Faster().Readout);
  // Readout likewise marks a change, so it is set both when the readout appears and when it goes.
  EXPECT_TRUE(turning.Tick(TSpinTurning::kReadoutMs).Readout) << "the readout goes";
  TSpinPosition none(0);
  TSpinTurning empty(none);
  EXPECT_FALSE(empty.Turn(1).Taken);
  EXPECT_FALSE(empty.ToRowEnd().Taken);
}

// A spin opened after another takes the speed and the wait that one had.
TEST(SpinTurningChanges, ASpinOpenedAfterAnotherTakesItsSpeedAndWait) {
  TSpinPosition first(4), second(8);
  TSpinTurning before(first), after(second);
  before.Ask(Resuming(2));
  before.Slower();
  // Slower made 4 s a turn into 5. What is passed on is the time per turn, not the frame interval,
  // which is 1250 ms for the first spin's four frames.
  after.TakeSettingsOf(before);
  EXPECT_DOUBLE_EQ(after.SecondsPerTurn(), 5);
  EXPECT_DOUBLE_EQ(after.ResumeSeconds(), 2);
  EXPECT_EQ(after.FrameInterval(), 625u) << "5 s over 8 frames";
}

}  // namespace
