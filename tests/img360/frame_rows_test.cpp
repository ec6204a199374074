// Rows of a spin told from names: the numbers a name carries, files grouped
// by them, and rows of unequal length refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "img360/frame_rows.h"
#include "platform/core/exceptions.h"

namespace {

// One case of the table below. The path goes to RowAndFrameOf and numbers is what must come back,
// nullopt where the name does not yield both a row and a frame; name only labels the test.
struct NamePattern {
  const char* name;
  const char* path;
  std::optional<TRowAndFrame> numbers;
};
// GoogleTest finds this by the argument's type and prints the label in place of the struct's raw
// bytes.
void PrintTo(const NamePattern& c, std::ostream* os) { *os << c.name; }

// The last two numbers of a name count: a1b2c3 gives row 2, frame 3, and IMG_2023_0001 takes the
// year as its row. Leading zeros drop out, so 07 is 7.
const NamePattern kPatterns[] = {
    {"UnderscoreSeparated", "/spins/shoe_2_07.jpg", TRowAndFrame{2, 7}},
    {"LettersBeforeEach", "r2-f07.jpg", TRowAndFrame{2, 7}},
    {"NoSeparatorButLetters", "a1b2c3.JPEG", TRowAndFrame{2, 3}},
    {"CameraNameWithYear", "IMG_2023_0001.JPG", TRowAndFrame{2023, 1}},
    {"OneNumberOnly", "frame_007.jpg", std::nullopt},
    {"NoNumber", "front.jpg", std::nullopt},
    {"TheFolderDoesNotCount", "/row_3/frame_1.jpg", std::nullopt},
    {"TheExtensionDoesNotCount", "frame_4.mp4", std::nullopt},
    {"TooManyDigitsForANumber", "1234567890_1.jpg", std::nullopt},
};

class NamePatterns : public ::testing::TestWithParam<NamePattern> {};

TEST_P(NamePatterns, RowThenFrame) { EXPECT_EQ(RowAndFrameOf(GetParam().path), GetParam().numbers); }

INSTANTIATE_TEST_SUITE_P(Names, NamePatterns, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers are compared by value, so row 10 follows row 2 and frame 10 follows frame 2, where a
// plain text sort would put each 10 first.
TEST(RowsByName, GroupsRowAfterRowEachInFrameOrder) {
  const TRowedFiles rowed =
      RowsByName({"s_2_1.jpg", "s_1_10.jpg", "s_10_1.jpg", "s_1_2.jpg", "s_2_2.jpg", "s_10_2.jpg"});
  EXPECT_EQ(rowed.Files, (std::vector<std::string>{"s_1_2.jpg", "s_1_10.jpg", "s_2_1.jpg", "s_2_2.jpg", "s_10_1.jpg",
                                                   "s_10_2.jpg"}));
  EXPECT_EQ(rowed.Layout, (TSpinLayout{3, 2, 0, false}));
}

TEST(RowsByName, NamesWithoutTwoNumbersOrOneRowStayAsGiven) {
  // A single name without numbers, front.jpg, keeps the whole list ungrouped: one row of three
  // frames.
  const std::vector<std::string> mixed{"s_1_1.jpg", "front.jpg", "s_2_1.jpg"};
  EXPECT_EQ(RowsByName(mixed).Files, mixed);
  EXPECT_EQ(RowsByName(mixed).Layout, (TSpinLayout{1, 3, 0, false}));
  // Both names carry row 2023, so frame 2 stays ahead of frame 1.
  const std::vector<std::string> oneRow{"IMG_2023_0002.jpg", "IMG_2023_0001.jpg"};
  EXPECT_EQ(RowsByName(oneRow).Files, oneRow) << "one row keeps the order it was given in";
}

TEST(RowsByName, RowsOfUnequalLengthAreRefusedNamingTheRow) {
  try {
    RowsByName({"s_1_1.jpg", "s_1_2.jpg", "s_2_1.jpg", "s_3_1.jpg", "s_3_2.jpg"});
    FAIL() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Row 2 has 1 frames and the first row has 2: the rows of a spin must all have as many frames");
  }
}

}  // namespace
