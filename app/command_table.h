// Every command of the windows that show a spin, with its keys: one table
// that each window's key handling, the help, the empty viewer's hint and the
// manual page's key list read, so that what a key does and what they say of
// it cannot drift apart. A window maps a key to its command here and runs it:
// the spin's commands on the spin's turning (RunOnSpin), its own (open, fit,
// zoom, export...) itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "img360/spin_turning.h"
#include "platform/ui/keyboard.h"

enum class TCommand {
  // The spin's: the same in every window that shows one.
  TurnBack,
  TurnForward,
  RowStart,
  RowEnd,
  QuarterBack,
  QuarterForward,
  RowUp,
  RowDown,
  Reverse,
  SwitchTurning,
  Faster,
  Slower,
  // The skinned window's.
  ToggleFit,
  Open,
  OpenFolder,
  EndDrag,
  ShowStage,
  // The stage's.
  FullScreen,
  ZoomIn,
  ZoomOut,
  Zoom100,
  ZoomFit,
  Export,
  Preview,
  Compare,
  SaveFixed,
  Back,
};

// Where a row's keys work: the skinned window showing the bundled file (which
// keeps the keys it always had) or a spin the user opened, and the stage.
enum TContext : unsigned { kBundledFile = 1, kOpenedSpin = 2, kStage = 4 };

struct TKeyCommand {
  TKey Key;
  TCommand Command;
};

struct TCommandRow {
  // None: the wheel, which is no key, yet the help lists it with them.
  std::span<const TKeyCommand> Keys;
  // Ctrl, Alt and Shift as they must be held; Shift is looked at only with
  // Ctrl or Alt (alone it only makes the character).
  TShiftState Modifiers;
  // The keys as the help names them, and what they do there.
  std::string_view Names;
  std::string_view Help;
  unsigned Contexts;  // of TContext
};

// The rows, in the order the help lists them.
std::span<const TCommandRow> CommandRows();
// The command that `key` with `shift` runs in `context`; none.
std::optional<TCommand> FindCommand(TKey key, TShiftState shift, TContext context);
// The names of the keys that run `command` in `context` ("Ctrl+O").
std::string_view KeyNames(TCommand command, TContext context);

// The help's lines for a context's keys and wheel: two spaces, the names in
// a column, what they do.
std::string KeyHelpLines(TContext context);

// Whether the command turns the spin by hand (which stops its turning by itself).
bool TurnsByHand(TCommand command);
// Runs one of the spin's commands on its turning; none for a window's own.
std::optional<TSpinTurning::TChange> RunOnSpin(TCommand command, TSpinTurning& turning);
