// The keys of the main window: one table that both the window's key handling
// and the help text read, so that what a key does and what the help says of it
// cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/ui/keyboard.h"

class TfrmMain;

struct TKeyCommand {
  // The keys that run the command; its action tells them apart where they differ.
  std::span<const TKey> Keys;
  // Ctrl, Alt and Shift as they must be held; Shift is looked at only with
  // Ctrl or Alt (alone it only makes the character).
  TShiftState Modifiers;
  // The keys as the help names them, and what the command does there.
  std::string_view Names;
  std::string_view Help;
  // Runs the command for `key`; false when the window cannot take it now, and
  // the key goes on unused.
  bool (TfrmMain::*Run)(TKey key);
};

// Which spin the window shows: the bundled file keeps the keys it always
// had; a spin the user opened has more.
enum class TKeysOf { BundledFile, OpenedSpin };

// The commands of every spin, in the order the help lists them.
std::span<const TKeyCommand> KeyCommands();
// The commands of spins the user opens only, listed after them.
std::span<const TKeyCommand> OpenedSpinKeyCommands();
// The command that `key` with `shift` runs, or nullptr.
const TKeyCommand* FindKeyCommand(TKey key, TShiftState shift, TKeysOf of = TKeysOf::BundledFile);

// The help's lines for the keys (of every spin, then of opened ones) and the
// wheel: two spaces, the names in a column, what they do.
std::string KeyHelpLines();
