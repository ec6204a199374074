// The windows' one command table: which command a key with its modifiers
// runs in each window; that every row's keys reach it and no other; the help
// and the manual page listing what the table holds.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "app/command_line.h"
#include "app/command_table.h"

namespace {

// One key press in one window. An empty Runs means that the press must find no command there.
struct KeyCase {
  const char* Name;
  TKey Key;
  TShiftState Shift;
  TContext Context;
  std::optional<TCommand> Runs;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class CommandTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CommandTable, FindsTheCommandOfTheKeyItsModifiersAndTheWindow) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(FindCommand(c.Key, c.Shift, c.Context), c.Runs);
}

using enum TCommand;

// Shift is overlooked for some keys and decisive for others: Shift+Right still turns forward,
// while Ctrl+Shift+O opens a folder and Ctrl+O does not. Alt, or a Ctrl the row does not ask for,
// leaves the key without a command. The same key may differ by window, as F11 does. Letters are
// given as capitals whether or not Shift is held.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandTable,
    ::testing::Values(
        KeyCase{"left_bundled", vkLeft, 0, kBundledFile, TurnBack},
        KeyCase{"right_with_shift_opened", vkRight, ssShift, kOpenedSpin, TurnForward},
        KeyCase{"right_with_alt", vkRight, ssAlt, kOpenedSpin, std::nullopt},
        KeyCase{"right_stage", vkRight, 0, kStage, TurnForward},
        KeyCase{"home_with_ctrl", vkHome, ssCtrl, kBundledFile, std::nullopt},
        KeyCase{"shift_plus_is_plus", vkOemPlus, ssShift, kBundledFile, Faster},
        KeyCase{"minus_stage", vkSubtract, 0, kStage, Slower},
        KeyCase{"ctrl_equals_zooms_in_the_stage", vkOemPlus, ssCtrl, kStage, ZoomIn},
        KeyCase{"ctrl_minus_nothing_in_the_skinned_window", vkSubtract, ssCtrl, kOpenedSpin, std::nullopt},
        KeyCase{"ctrl_o", 'O', ssCtrl, kBundledFile, Open},
        KeyCase{"ctrl_shift_o", 'O', ssCtrl | ssShift, kOpenedSpin, OpenFolder},
        KeyCase{"ctrl_alt_o", 'O', ssCtrl | ssAlt, kOpenedSpin, std::nullopt},
        KeyCase{"o_alone", 'O', 0, kOpenedSpin, std::nullopt},
        KeyCase{"ctrl_o_not_in_the_stage", 'O', ssCtrl, kStage, std::nullopt},
        KeyCase{"up_not_of_the_bundled_file", vkUp, 0, kBundledFile, std::nullopt},
        KeyCase{"up_opened", vkUp, 0, kOpenedSpin, RowUp}, KeyCase{"down_stage", vkDown, 0, kStage, RowDown},
        KeyCase{"end_not_of_the_bundled_file", vkEnd, 0, kBundledFile, std::nullopt},
        KeyCase{"page_down_opened", vkNext, 0, kOpenedSpin, QuarterForward},
        KeyCase{"r_not_of_the_bundled_file", 'R', 0, kBundledFile, std::nullopt},
        KeyCase{"shift_r_opened", 'R', ssShift, kOpenedSpin, Reverse},
        KeyCase{"f_skinned", 'F', 0, kBundledFile, ToggleFit},
        KeyCase{"f_not_in_the_stage", 'F', 0, kStage, std::nullopt},
        KeyCase{"f11_skinned_opens_the_stage", vkF11, 0, kBundledFile, ShowStage},
        KeyCase{"f11_stage_full_screen", vkF11, 0, kStage, FullScreen},
        KeyCase{"escape_skinned_ends_a_drag", vkEscape, 0, kOpenedSpin, EndDrag},
        KeyCase{"escape_stage_goes_back", vkEscape, 0, kStage, Back}, KeyCase{"one_stage", '1', 0, kStage, Zoom100},
        KeyCase{"zero_stage", '0', 0, kStage, ZoomFit}, KeyCase{"one_not_skinned", '1', 0, kOpenedSpin, std::nullopt},
        KeyCase{"ctrl_e_stage", 'E', ssCtrl, kStage, Export},
        KeyCase{"ctrl_shift_e_stage", 'E', ssCtrl | ssShift, kStage, Preview},
        KeyCase{"ctrl_e_not_skinned", 'E', ssCtrl, kOpenedSpin, std::nullopt},
        KeyCase{"e_alone", 'E', 0, kStage, std::nullopt}, KeyCase{"c_stage", 'C', 0, kStage, Compare},
        KeyCase{"ctrl_c", 'C', ssCtrl, kStage, std::nullopt}, KeyCase{"ctrl_s_stage", 'S', ssCtrl, kStage, SaveFixed}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each is a bit of a row's Contexts mask, so a row can belong to several windows and is tried in
// them one at a time.
constexpr TContext kContexts[] = {kBundledFile, kOpenedSpin, kStage};

TEST(CommandTable, EveryKeyOfARowRunsItsCommandInEachOfItsWindowsAndTheHelpListsIt) {
  for (TContext context : kContexts) {
    const std::string lines = KeyHelpLines(context);
    for (const TCommandRow& row : CommandRows()) {
      SCOPED_TRACE(std::string(row.Names) + " in " + std::to_string(context));
      std::string line = "  " + std::string(row.Names) + " ";
      // Rebuilds the help's layout, where the description starts at column 17. "Home" makes 7
      // characters with its indent and space and gets 10 more; "Ctrl+Shift+O" makes 15 and gets 2.
      // Longer names are not cut.
      if (line.size() < 17) line.resize(17, ' ');
      const bool listed = lines.find(line + std::string(row.Help) + "\n") != std::string::npos;
      // Checked both ways: a row must be listed in its own windows and absent from the others.
      EXPECT_EQ(listed, (row.Contexts & context) != 0);
      if (!(row.Contexts & context)) continue;
      for (const TKeyCommand& key : row.Keys) {
        // If another row claimed the same key and modifiers in this window and were found first,
        // its command would come back instead.
        EXPECT_EQ(FindCommand(key.Key, row.Modifiers, context), key.Command) << "shadowed by another row";
        EXPECT_EQ(KeyNames(key.Command, context), row.Names);
      }
    }
  }
}

TEST(CommandTable, TheBundledFileKeepsTheKeysItAlwaysHad) {
  // Gathered as a set, so the table's order does not matter, but a key added to or dropped from
  // the bundled file's window fails the test. Rows without keys are passed over.
  std::set<std::string> names;
  for (const TCommandRow& row : CommandRows())
    if ((row.Contexts & kBundledFile) && !row.Keys.empty()) names.insert(std::string(row.Names));
  EXPECT_EQ(names, (std::set<std::string>{"Left, Right", "Home", "Space", "+, -", "F", "Ctrl+O", "Ctrl+Shift+O",
                                          "Escape", "F11"}));
}

TEST(CommandTable, TheHelpListsTheKeysOfEachWindow) {
  const std::string help = HelpText();
  // The heading and the whole block of lines are searched for as one string, so nothing may stand
  // between them.
  EXPECT_NE(help.find("Keys, in the skinned window:\n" + KeyHelpLines(kOpenedSpin)), std::string::npos);
  EXPECT_NE(help.find("Keys, in the stage:\n" + KeyHelpLines(kStage)), std::string::npos);
  EXPECT_NE(help.find("takes only Left, Right, Home, Space"), std::string::npos);
}

// The manual page's KEYS section names, each after a .TP, the keys of the
// table's rows: ".B Home", or ".BR Left \", \" Right".
std::set<std::string> ManualPageKeyNames(const std::string& path) {
  std::ifstream page(path);
  // A page that cannot be opened fails here and then yields an empty set, without ending the test.
  EXPECT_TRUE(page) << path;
  std::set<std::string> names;
  std::string line;
  bool keys = false, afterTP = false;
  while (std::getline(page, line)) {
    // Any section heading switches the reading on or off, so it ends at the heading after KEYS.
    if (line.rfind(".SH", 0) == 0) keys = line == ".SH KEYS";
    if (!keys) continue;
    if (afterTP) {
      // The macro's arguments, set side by side: words, or quoted with spaces.
      std::string name;
      bool quoted = false;
      // Starts after the macro's name. With no space in the line, npos + 1 wraps to 0 and the loop
      // is not entered. For .BR Left ", " Right the bare spaces are dropped and the quoted one is
      // kept, giving "Left, Right". Of an escaped minus only the backslash is skipped; the next
      // pass adds the minus.
      for (std::size_t i = line.find(' ') + 1; i > 0 && i < line.size(); ++i) {
        if (line[i] == '"')
          quoted = !quoted;
        else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-')
          continue;  // troff's \- is a minus
        else if (line[i] != ' ' || quoted)
          name += line[i];
      }
      names.insert(name);
    }
    // Set after the line has been handled, so it speaks of the previous line when the next one is
    // read.
    afterTP = line == ".TP";
  }
  return names;
}

TEST(CommandTable, TheManualPageListsTheKeysOfTheTable) {
  std::set<std::string> table;
  for (const TCommandRow& row : CommandRows())
    if (!row.Keys.empty()) table.insert(std::string(row.Names));
  // Equality catches both a key the page lacks and one it still lists after the table dropped it.
  EXPECT_EQ(ManualPageKeyNames(KELVARO_SOURCE_DIR "/packaging/man/kelvaro360.1"), table);
}

}  // namespace
