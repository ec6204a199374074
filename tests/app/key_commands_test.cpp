// The main window's key table: which command a key with its modifiers runs,
// and the help lines written from the same table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/command_line.h"
#include "app/key_commands.h"

namespace {

// One row of a key table. Names shared by a pair of keys, such as "Left, Right", appear in the row
// of either key, so a row checks which command is found and not which way it turns. A null Runs
// means the lookup must find nothing.
struct KeyCase {
  const char* Name;
  TKey Key;
  TShiftState Shift;
  const char* Runs;  // the command's names, or nullptr for none
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct, pointers included.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, FindsTheCommandForTheKeyAndItsModifiers) {
  const KeyCase& c = GetParam();
  const TKeyCommand* command = FindKeyCommand(c.Key, c.Shift);
  if (!c.Runs) {
    // The message is streamed only when the check fails, which is when command is not null, so
    // Names is not read through a null pointer.
    EXPECT_EQ(command, nullptr) << command->Names;
    return;
  }
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Names, c.Runs);
}

// Shift alone does not keep a plain key from its command (right_with_shift, shift_plus), while
// Ctrl or Alt does (home_with_ctrl, right_with_alt). With Ctrl held, Shift counts: Ctrl+O and
// Ctrl+Shift+O are two commands, and Ctrl+Shift+F is none.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"left", vkLeft, 0, "Left, Right"}, KeyCase{"right_with_shift", vkRight, ssShift, "Left, Right"},
        KeyCase{"right_with_alt", vkRight, ssAlt, nullptr}, KeyCase{"home_with_ctrl", vkHome, ssCtrl, nullptr},
        KeyCase{"home", vkHome, 0, "Home"}, KeyCase{"space", vkSpace, 0, "Space"},
        KeyCase{"plus_key", vkAdd, 0, "+, -"}, KeyCase{"equals_key", vkOemPlus, 0, "+, -"},
        KeyCase{"minus_key", vkSubtract, 0, "+, -"}, KeyCase{"f", 'F', 0, "F"}, KeyCase{"ctrl_f", 'F', ssCtrl, nullptr},
        KeyCase{"ctrl_o", 'O', ssCtrl, "Ctrl+O"}, KeyCase{"ctrl_shift_o", 'O', ssCtrl | ssShift, "Ctrl+Shift+O"},
        KeyCase{"shift_o_alone", 'O', ssShift, nullptr}, KeyCase{"ctrl_shift_f", 'F', ssCtrl | ssShift, nullptr},
        KeyCase{"shift_plus", vkOemPlus, ssShift, "+, -"}, KeyCase{"ctrl_alt_o", 'O', ssCtrl | ssAlt, nullptr},
        KeyCase{"o_alone", 'O', 0, nullptr}, KeyCase{"escape", vkEscape, 0, "Escape"},
        KeyCase{"end_is_free", vkEnd, 0, nullptr}, KeyCase{"up_is_free", vkUp, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Keys of spins the user opens: none of them is a key of the bundled file.
class OpenedSpinKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OpenedSpinKeyTable, FindsTheCommandOnlyForAnOpenedSpin) {
  const KeyCase& c = GetParam();
  const TKeyCommand* command = FindKeyCommand(c.Key, c.Shift, TKeysOf::OpenedSpin);
  if (!c.Runs) {
    EXPECT_EQ(command, nullptr) << command->Names;
    return;
  }
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Names, c.Runs);
  // The same key is looked up again for the bundled file and must find nothing, so a key added for
  // opened spins cannot leak into the other table.
  EXPECT_EQ(FindKeyCommand(c.Key, c.Shift, TKeysOf::BundledFile), nullptr) << "the bundled file keeps its keys";
}

INSTANTIATE_TEST_SUITE_P(Keys, OpenedSpinKeyTable,
                         ::testing::Values(KeyCase{"up", vkUp, 0, "Up, Down"}, KeyCase{"down", vkDown, 0, "Up, Down"},
                                           KeyCase{"ctrl_down", vkDown, ssCtrl, nullptr}, KeyCase{"r", 'R', 0, "R"},
                                           KeyCase{"shift_r", 'R', ssShift, "R"},
                                           KeyCase{"ctrl_r", 'R', ssCtrl, nullptr}, KeyCase{"end", vkEnd, 0, "End"},
                                           KeyCase{"page_up", vkPrior, 0, "PgUp, PgDn"},
                                           KeyCase{"page_down", vkNext, 0, "PgUp, PgDn"},
                                           KeyCase{"ctrl_page_down", vkNext, ssCtrl, nullptr}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KeyTable, TheKeysOfEverySpinAreThoseOfAnOpenedOneToo) {
  // The loop takes references because the check compares addresses: the lookup must return this
  // very entry. A copy would have another address, and a key that an earlier entry already claims
  // fails here.
  for (const TKeyCommand& command : KeyCommands())
    for (TKey key : command.Keys)
      EXPECT_EQ(FindKeyCommand(key, command.Modifiers, TKeysOf::OpenedSpin), &command) << key;
  const std::string lines = KeyHelpLines();
  for (const TKeyCommand& command : OpenedSpinKeyCommands()) {
    SCOPED_TRACE(std::string(command.Names));
    for (TKey key : command.Keys)
      EXPECT_EQ(FindKeyCommand(key, command.Modifiers, TKeysOf::OpenedSpin), &command) << key;
    std::string line = "  " + std::string(command.Names);
    // Names are padded to column 15, where the help text starts: "  Up, Down" is 10 characters and
    // gets 5 spaces. resize also cuts, so names longer than 13 characters would lose their end
    // here.
    line.resize(15, ' ');
    EXPECT_NE(lines.find(line + std::string(command.Help) + "\n"), std::string::npos);
  }
  EXPECT_NE(lines.find("  Shift+Wheel  one row per notch"), std::string::npos);
}

TEST(KeyTable, EveryKeyRunsOneCommandAndTheHelpListsEachInItsColumn) {
  const std::string help = HelpText();
  const std::string lines = KeyHelpLines();
  EXPECT_NE(help.find("Keys:\n" + lines), std::string::npos);
  for (const TKeyCommand& command : KeyCommands()) {
    SCOPED_TRACE(std::string(command.Names));
    // An entry without keys would pass the lookup loop below without a single check, so it is
    // caught here first.
    EXPECT_FALSE(command.Keys.empty());
    EXPECT_NE(command.Run, nullptr);
    for (TKey key : command.Keys) EXPECT_EQ(FindKeyCommand(key, command.Modifiers), &command) << key;
    std::string line = "  " + std::string(command.Names);
    // The longest names in the rows above, "Ctrl+Shift+O", make 14 characters with the indent and
    // leave one space before the help text.
    line.resize(15, ' ');
    EXPECT_NE(lines.find(line + std::string(command.Help) + "\n"), std::string::npos);
  }
  EXPECT_NE(lines.find("  Wheel        one frame per notch"), std::string::npos) << "the wheel is listed with the keys";
}

}  // namespace
