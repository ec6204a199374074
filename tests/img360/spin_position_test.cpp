// Where an open spin stands: rows, turning within a row, rows moved without
// wrapping, the direction, and automatic turning in its three modes. Each row
// of the table starts a spin, runs its operations and checks where it ends.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "img360/spin_position.h"

namespace {

// Each table row pairs a list of operations with the place they should lead to. The parameterized
// test builds a fresh TSpinPosition from the row's count and layout, feeds it the operations in
// order through one switch, and only then compares row, frame, stored index and the answer of the
// last step. Play has to come before Step in a list, since it sets the mode and starts playback.
// Plain tests at the end cover what the table has no column for: the result of MoveRow, Track and
// StartIndex.
struct Op {
  enum Kind { Turn, Quarters, Row, Index, End, Start, Reverse, Play, Step } Kind;
  // For Play this is a TPlayMode value, so a bare {Op::Play} asks for mode 0, which the loop rows
  // rely on. End, Start and Reverse ignore it.
  int N = 0;  // frames, quarters, rows, an index, or how many steps
};

struct PositionCase {
  const char* Name;
  int Count;
  // With nullopt all frames form one row. So they do when rows times frames per row is not Count:
  // 3 x 12 is 36, so 35 frames drop the layout and its start row.
  std::optional<TSpinLayout> Layout;
  std::vector<Op> Ops;
  int Row, Frame;
  // Stays true in rows without a Step, because the test's own flag starts true. Only a Once run
  // that has reached its end expects false.
  bool Playing = true;  // what the last Step said
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.Name; }

constexpr TSpinLayout kRows3x12{3, 12, 0, false};
constexpr TSpinLayout kRows3x12Reversed{3, 12, 0, true};
constexpr TSpinLayout kStartOnRow1{3, 12, 1, false};

// Two rows traced: Reverse, Turn 2, Reverse, Turn 1 in a row of 12 goes from 0 back to 10, then on
// to 11. Bounce in a row of 12 repeats every 22 steps, so 30 steps end where 8 do.
const PositionCase kCases[] = {
    {"OneRowOpensOnFrameZero", 36, std::nullopt, {}, 0, 0},
    {"ALayoutOpensOnFrameZeroOfItsStartRow", 36, kStartOnRow1, {}, 1, 0},
    {"ALayoutThatDoesNotHoldTheFramesIsOneRow", 35, kStartOnRow1, {{Op::Turn, 20}}, 0, 20},
    {"TurningWrapsForwardAsTheStoreDoes", 36, std::nullopt, {{Op::Turn, 37}}, 0, 1},
    {"TurningWrapsBack", 36, std::nullopt, {{Op::Turn, -1}}, 0, 35},
    {"TurningWrapsWithinTheRow", 36, kStartOnRow1, {{Op::Turn, -1}}, 1, 11},
    {"TurningFarStaysInTheRow", 36, kRows3x12, {{Op::Turn, 12 * 1000 + 5}}, 0, 5},
    {"ReversedTurnsTheOtherWay", 36, kRows3x12Reversed, {{Op::Turn, 1}}, 0, 11},
    {"ReverseTogglesTheDirection", 36, kRows3x12, {{Op::Reverse}, {Op::Turn, 2}, {Op::Reverse}, {Op::Turn, 1}}, 0, 11},
    {"RowUpKeepsTheFrame", 36, kRows3x12, {{Op::Turn, 5}, {Op::Row, 1}}, 1, 5},
    {"RowsStopAtTheTop", 36, kRows3x12, {{Op::Row, 5}}, 2, 0},
    {"RowsStopAtTheBottom", 36, kStartOnRow1, {{Op::Row, -1}, {Op::Row, -1}}, 0, 0},
    {"OneRowHasNoOtherRows", 36, std::nullopt, {{Op::Row, 1}, {Op::Row, -1}}, 0, 0},
    {"AStoredIndexIsItsRowAndFrame", 36, kRows3x12, {{Op::Index, 13}}, 1, 1},
    {"AnIndexOutsideIsIgnored", 36, kRows3x12, {{Op::Index, 7}, {Op::Index, 36}, {Op::Index, -1}}, 0, 7},
    {"EndIsTheRowsLastFrame", 36, kStartOnRow1, {{Op::Turn, 3}, {Op::End}}, 1, 11},
    {"StartIsTheRowsFirstFrame", 36, kStartOnRow1, {{Op::Turn, 3}, {Op::Start}}, 1, 0},
    {"AQuarterForward", 12, std::nullopt, {{Op::Quarters, 1}}, 0, 3},
    {"AQuarterBackWraps", 36, std::nullopt, {{Op::Quarters, -1}}, 0, 27},
    {"AQuarterOf34IsRoundedTo9", 34, std::nullopt, {{Op::Quarters, 1}}, 0, 9},
    {"AQuarterOfTwoFramesIsOne", 2, std::nullopt, {{Op::Quarters, 1}}, 0, 1},
    {"AQuarterReversed", 36, kRows3x12Reversed, {{Op::Quarters, 1}}, 0, 9},
    {"LoopWrapsAsTheStoresNext", 4, std::nullopt, {{Op::Play}, {Op::Step, 5}}, 0, 1},
    {"LoopStaysInItsRow", 36, kStartOnRow1, {{Op::Play}, {Op::Step, 13}}, 1, 1},
    {"LoopReversed", 36, kRows3x12Reversed, {{Op::Play}, {Op::Step, 2}}, 0, 10},
    {"OnceStopsOnTheFrameBeforeItsStart",
     36,
     kRows3x12,
     {{Op::Play, int(TPlayMode::Once)}, {Op::Step, 11}},
     0,
     11,
     false},
    {"OnceStaysAtItsEnd", 36, kRows3x12, {{Op::Play, int(TPlayMode::Once)}, {Op::Step, 40}}, 0, 11, false},
    {"OncePlaysOnBeforeItsEnd", 36, kRows3x12, {{Op::Play, int(TPlayMode::Once)}, {Op::Step, 10}}, 0, 10, true},
    {"OnceFromTheMiddle",
     12,
     std::nullopt,
     {{Op::Turn, 5}, {Op::Play, int(TPlayMode::Once)}, {Op::Step, 20}},
     0,
     4,
     false},
    {"OnceReversedEndsOnFrameOne",
     36,
     kRows3x12Reversed,
     {{Op::Play, int(TPlayMode::Once)}, {Op::Step, 20}},
     0,
     1,
     false},
    {"OnceOfOneFrameIsOverAtOnce", 1, std::nullopt, {{Op::Play, int(TPlayMode::Once)}, {Op::Step, 1}}, 0, 0, false},
    {"BounceTurnsBackAtTheEnd", 4, std::nullopt, {{Op::Play, int(TPlayMode::Bounce)}, {Op::Step, 4}}, 0, 2},
    {"BounceTurnsBackAtTheStart", 4, std::nullopt, {{Op::Play, int(TPlayMode::Bounce)}, {Op::Step, 7}}, 0, 1},
    {"BounceReversedGoesBackFirst",
     4,
     std::nullopt,
     {{Op::Turn, 2}, {Op::Reverse}, {Op::Play, int(TPlayMode::Bounce)}, {Op::Step, 3}},
     0,
     1},
    {"BounceStaysInItsRow", 36, kStartOnRow1, {{Op::Play, int(TPlayMode::Bounce)}, {Op::Step, 30}}, 1, 8},
    {"BounceOfOneFrameStays", 1, std::nullopt, {{Op::Play, int(TPlayMode::Bounce)}, {Op::Step, 3}}, 0, 0},
    {"NoFramesHaveNoPlace", 0, std::nullopt, {{Op::Turn, 3}, {Op::Row, 1}, {Op::End}, {Op::Play}, {Op::Step, 2}}, 0, 0},
};

class Position : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Position, EndsWhereTheOperationsLeadIt) {
  const PositionCase& c = GetParam();
  TSpinPosition p(c.Count, c.Layout);
  bool playing = true;
  for (const Op& op : c.Ops) {
    switch (op.Kind) {
      case Op::Turn:
        p.Turn(op.N);
        break;
      case Op::Quarters:
        p.TurnQuarters(op.N);
        break;
      case Op::Row:
        p.MoveRow(op.N);
        break;
      case Op::Index:
        p.SetIndex(op.N);
        break;
      case Op::End:
        p.ToRowEnd();
        break;
      case Op::Start:
        p.ToRowStart();
        break;
      case Op::Reverse:
        p.SetReversed(!p.Reversed());
        break;
      case Op::Play:
        // The mode is set before playback starts, and the frame it starts on fixes where Once
        // ends: from frame 5 of 12 the last one is 4.
        p.SetPlayMode(TPlayMode(op.N));
        p.StartPlayback();
        break;
      case Op::Step:
        // Stepping goes on after an answer of false, so 40 steps of a Once run over 12 frames also
        // check that it stays on 11.
        for (int i = 0; i < op.N; ++i) playing = p.Step();
        break;
    }
  }
  EXPECT_EQ(p.Row(), c.Row);
  EXPECT_EQ(p.Frame(), c.Frame);
  // Row 1, frame 11 of 12 must be index 23. With no frames the index is -1, though row and frame
  // both read 0.
  EXPECT_EQ(p.Index(), c.Count > 0 ? c.Row * p.FramesPerRow() + c.Frame : -1);
  EXPECT_EQ(playing, c.Playing);
}

INSTANTIATE_TEST_SUITE_P(Spins, Position, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Position, ARowMovedSaysWhetherItMoved) {
  TSpinPosition p(36, kRows3x12);
  EXPECT_FALSE(p.MoveRow(-1));
  EXPECT_TRUE(p.MoveRow(1));
  // Seven rows up from row 1 stop at row 2. That still counts as moved, while a further move up
  // from there does not.
  EXPECT_TRUE(p.MoveRow(7));
  EXPECT_FALSE(p.MoveRow(1));
  EXPECT_EQ(p.Row(), 2);
}

TEST(Position, TrackingAStoreOfAnotherCountStartsOverAsOneRow) {
  TSpinPosition p(36, kRows3x12Reversed);
  p.SetPlayMode(TPlayMode::Bounce);
  // Index 25 is 2 * 12 + 1. The count is still 36, so only the place changes.
  p.Track(36, 25);
  EXPECT_EQ(p.Rows(), 3) << "the same spin keeps its rows";
  EXPECT_EQ(p.Row(), 2);
  EXPECT_EQ(p.Frame(), 1);
  EXPECT_TRUE(p.Reversed());
  EXPECT_EQ(p.PlayMode(), TPlayMode::Bounce);
  // Five frames cannot fill 3 x 12, so the layout goes, and with it the reversed direction and the
  // rows.
  p.Track(5, 4);
  EXPECT_EQ(p.Rows(), 1);
  EXPECT_EQ(p.FramesPerRow(), 5);
  EXPECT_EQ(p.Index(), 4);
  EXPECT_FALSE(p.Reversed());
  EXPECT_EQ(p.StartIndex(), 0);
}

TEST(Position, TheStartIsFrameZeroOfTheStartRow) {
  EXPECT_EQ(TSpinPosition(36, kStartOnRow1).StartIndex(), 12);
  EXPECT_EQ(TSpinPosition(36).StartIndex(), 0);
  EXPECT_EQ(TSpinPosition(0).StartIndex(), -1);
  EXPECT_EQ(TSpinPosition(0).Index(), -1);
}

}  // namespace
