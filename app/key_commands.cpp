/*
 * Maps key presses to member functions of TfrmMain and lists the keys for the help. There are two
 * tables: one for any spin, and one that FindKeyCommand searches only when the caller says the
 * spin was opened. A match gives a pointer to a table entry, whose handler the caller then runs.
 * KeyHelpLines walks both tables and adds the wheel, which has no entry in them.
 */
#include "app/key_commands.h"

#include <algorithm>
#include <array>

#include "app/main_window.h"

namespace {

constexpr TShiftState kChordKeys = ssCtrl | ssAlt;
// "Ctrl+Shift+O" has 12 characters and still gets one space.
constexpr std::size_t kNameColumn = 13;  // where the help's words begin, after the two spaces

// All keys in an array lead to the same handler, and the entry does not tell which was pressed, so
// KeyTurn has to learn the direction from the key itself.
constexpr std::array<TKey, 2> kTurnKeys = {vkLeft, vkRight};
constexpr std::array<TKey, 1> kHomeKeys = {vkHome};
constexpr std::array<TKey, 1> kSpaceKeys = {vkSpace};
constexpr std::array<TKey, 3> kSpeedKeys = {vkAdd, vkOemPlus, vkSubtract};
constexpr std::array<TKey, 1> kFitKeys = {'F'};
// Shared by two entries, for files and for a folder, which differ in whether Shift is held with
// Ctrl.
constexpr std::array<TKey, 1> kOpenKeys = {'O'};
constexpr std::array<TKey, 1> kEscapeKeys = {vkEscape};
constexpr std::array<TKey, 1> kStageKeys = {vkF11};
constexpr std::array<TKey, 2> kRowKeys = {vkUp, vkDown};
constexpr std::array<TKey, 1> kReverseKeys = {'R'};
constexpr std::array<TKey, 1> kEndKeys = {vkEnd};
constexpr std::array<TKey, 2> kQuarterKeys = {vkPrior, vkNext};

// The wheel is no key, yet the help lists it with them.
constexpr std::string_view kWheelNames = "Wheel";
constexpr std::string_view kWheelHelp = "one frame per notch, forward away from you";
constexpr std::string_view kShiftWheelNames = "Shift+Wheel";
constexpr std::string_view kShiftWheelHelp = "one row per notch, the higher away from you (rows)";

// The modifiers must match exactly. The result points into the caller's table, so that table must
// outlive it; null means no entry has this key.
const TKeyCommand* FindIn(std::span<const TKeyCommand> commands, TKey key, TShiftState held) {
  for (const TKeyCommand& command : commands)
    if (held == command.Modifiers && std::ranges::find(command.Keys, key) != command.Keys.end()) return &command;
  return nullptr;
}

void AppendHelpLine(std::string& text, std::string_view names, std::string_view help) {
  text += "  ";
  text += names;
  // Fills up to the column, so "Home" gets 9 spaces. The min leaves at least one space and keeps
  // the unsigned subtraction from wrapping round.
  text.append(kNameColumn - std::min(names.size(), kNameColumn - 1), ' ');
  text += help;
  text += '\n';
}

}  // namespace

std::span<const TKeyCommand> KeyCommands() {
  // Being static, the table is built on the first call and lasts as long as the program, which
  // keeps the returned span and the pointers from FindKeyCommand valid.
  static const std::array<TKeyCommand, 9> commands = {{
      {kTurnKeys, 0, "Left, Right", "one frame back, forward (stops automatic turning)", &TfrmMain::KeyTurn},
      {kHomeKeys, 0, "Home", "the first frame (of the row)", &TfrmMain::KeyRowStartOrEnd},
      {kSpaceKeys, 0, "Space", "manual or automatic turning", &TfrmMain::KeySwitchMode},
      {kSpeedKeys, 0, "+, -", "automatic turning faster, slower (a fifth, for spins opened)", &TfrmMain::KeyTurnSpeed},
      {kFitKeys, 0, "F", "fit large frames, or show them at natural size (reloads)", &TfrmMain::KeyToggleFit},
      {kOpenKeys, ssCtrl, "Ctrl+O", "open a .360 file or JPEG files", &TfrmMain::KeyOpen},
      {kOpenKeys, ssCtrl | ssShift, "Ctrl+Shift+O", "open a folder of JPEG files", &TfrmMain::KeyOpenFolder},
      {kEscapeKeys, 0, "Escape", "end a drag", &TfrmMain::KeyEndDrag},
      {kStageKeys, 0, "F11", "the spin full screen, zoomable (Escape comes back)", &TfrmMain::KeyStage},
  }};
  return commands;
}

std::span<const TKeyCommand> OpenedSpinKeyCommands() {
  // Kept apart so that these keys do nothing for the bundled file. End shares its handler with
  // Home in the other table.
  static const std::array<TKeyCommand, 4> commands = {{
      {kRowKeys, 0, "Up, Down", "the row shot from higher, from lower (spins shot in rows)", &TfrmMain::KeyRow},
      {kEndKeys, 0, "End", "the last frame of the row", &TfrmMain::KeyRowStartOrEnd},
      {kQuarterKeys, 0, "PgUp, PgDn", "a quarter turn back, forward", &TfrmMain::KeyQuarterTurn},
      {kReverseKeys, 0, "R", "turn the other way: drag, keys, wheel and by itself", &TfrmMain::KeyReverse},
  }};
  return commands;
}

const TKeyCommand* FindKeyCommand(TKey key, TShiftState shift, TKeysOf of) {
  // Alone, Shift only makes the character (+ on many keyboards); with Ctrl or
  // Alt it is part of the chord.
  TShiftState held = shift & (kChordKeys | ssShift);
  // With Shift alone the chord becomes 0, so Shift and the plus key still match the entry for
  // turning faster.
  if (!(held & kChordKeys)) held = 0;
  // The common table comes first, so an entry there would hide one with the same key and modifiers
  // in the second. For a spin that was not opened, Up matches nothing and gives null.
  if (const TKeyCommand* command = FindIn(KeyCommands(), key, held)) return command;
  return of == TKeysOf::OpenedSpin ? FindIn(OpenedSpinKeyCommands(), key, held) : nullptr;
}

std::string KeyHelpLines() {
  // The order here is the order of the printed help: common keys, keys for opened spins, then the
  // wheel. The lists are always written in full, whichever kind of spin is shown.
  std::string text;
  for (const TKeyCommand& command : KeyCommands()) AppendHelpLine(text, command.Names, command.Help);
  for (const TKeyCommand& command : OpenedSpinKeyCommands()) AppendHelpLine(text, command.Names, command.Help);
  AppendHelpLine(text, kWheelNames, kWheelHelp);
  AppendHelpLine(text, kShiftWheelNames, kShiftWheelHelp);
  return text;
}
