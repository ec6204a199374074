/*
 * Holds the one table of keys, modifiers, help words and contexts, and answers questions about it.
 * A key press goes through FindCommand, which yields a command for the window's context; RunOnSpin
 * then applies it to the spin's turning or returns none, leaving the command to the window.
 * KeyNames and KeyHelpLines read the same rows in the other direction, from commands and contexts
 * to text. The table is constant, so nothing here needs setting up and no state is kept between
 * calls.
 */
#include "app/command_table.h"

#include <algorithm>
#include <array>

namespace {

// With one of these held, Shift becomes part of the chord in FindCommand.
constexpr TShiftState kChordKeys = ssCtrl | ssAlt;
// The longest names, "Ctrl+=, Ctrl+-", take 14 characters and so still get one space before the
// help words. Longer names would push their own help words out of the column.
constexpr std::size_t kNameColumn = 15;  // where the help's words begin, after the two spaces

using enum TCommand;

// Contexts are bits, so these sets are plain unions: 3 for the skinned window, 7 for every window,
// 6 for opened spins and the stage.
constexpr unsigned kSkinned = kBundledFile | kOpenedSpin;
constexpr unsigned kEveryWindow = kSkinned | kStage;
constexpr unsigned kOpenedAndStage = kOpenedSpin | kStage;

// The rows keep spans into these arrays, not copies, so the arrays must have static storage like
// the table itself. Each key carries its own command, which lets one help line cover a pair such
// as back and forward.
constexpr std::array<TKeyCommand, 2> kTurnKeys = {{{vkLeft, TurnBack}, {vkRight, TurnForward}}};
constexpr std::array<TKeyCommand, 1> kHomeKeys = {{{vkHome, RowStart}}};
constexpr std::array<TKeyCommand, 1> kEndKeys = {{{vkEnd, RowEnd}}};
constexpr std::array<TKeyCommand, 2> kQuarterKeys = {{{vkPrior, QuarterBack}, {vkNext, QuarterForward}}};
constexpr std::array<TKeyCommand, 2> kRowKeys = {{{vkUp, RowUp}, {vkDown, RowDown}}};
constexpr std::array<TKeyCommand, 1> kReverseKeys = {{{'R', Reverse}}};
constexpr std::array<TKeyCommand, 1> kSpaceKeys = {{{vkSpace, SwitchTurning}}};
// Plus has two key codes, on the number pad and on the main keyboard, and both run the same
// command.
constexpr std::array<TKeyCommand, 3> kSpeedKeys = {{{vkAdd, Faster}, {vkOemPlus, Faster}, {vkSubtract, Slower}}};
constexpr std::array<TKeyCommand, 1> kFitKeys = {{{'F', ToggleFit}}};
constexpr std::array<TKeyCommand, 1> kOpenKeys = {{{'O', Open}}};
// The same key as in kOpenKeys needs an array of its own because the command is tied to the key;
// the row's Modifiers tell the two chords apart.
constexpr std::array<TKeyCommand, 1> kOpenFolderKeys = {{{'O', OpenFolder}}};
constexpr std::array<TKeyCommand, 1> kEndDragKeys = {{{vkEscape, EndDrag}}};
constexpr std::array<TKeyCommand, 1> kStageKeys = {{{vkF11, ShowStage}}};
// F11 is also in kStageKeys. The two rows share no context, so one press matches only one of them;
// the two Escape rows are kept apart in the same way.
constexpr std::array<TKeyCommand, 1> kFullScreenKeys = {{{vkF11, FullScreen}}};
constexpr std::array<TKeyCommand, 3> kZoomKeys = {{{vkAdd, ZoomIn}, {vkOemPlus, ZoomIn}, {vkSubtract, ZoomOut}}};
constexpr std::array<TKeyCommand, 1> kZoom100Keys = {{{'1', Zoom100}}};
constexpr std::array<TKeyCommand, 1> kZoomFitKeys = {{{'0', ZoomFit}}};
constexpr std::array<TKeyCommand, 1> kExportKeys = {{{'E', Export}}};
constexpr std::array<TKeyCommand, 1> kPreviewKeys = {{{'E', Preview}}};
constexpr std::array<TKeyCommand, 1> kCompareKeys = {{{'C', Compare}}};
constexpr std::array<TKeyCommand, 1> kSaveKeys = {{{'S', SaveFixed}}};
constexpr std::array<TKeyCommand, 1> kBackKeys = {{{vkEscape, Back}}};

// The order is both the help's order and the order of search: if two rows shared a key, modifiers
// and a context, the first would win. The size has to grow with each added row, or the table does
// not compile.
constexpr std::array<TCommandRow, 25> kRows = {{
    {kTurnKeys, 0, "Left, Right", "one frame back, forward (stops automatic turning)", kEveryWindow},
    {kHomeKeys, 0, "Home", "the first frame (of the row)", kEveryWindow},
    {kSpaceKeys, 0, "Space", "manual or automatic turning", kEveryWindow},
    {kSpeedKeys, 0, "+, -", "automatic turning faster, slower (a fifth, for spins opened)", kEveryWindow},
    {kFitKeys, 0, "F", "fit large frames, or show them at natural size (reloads)", kSkinned},
    {kOpenKeys, ssCtrl, "Ctrl+O", "open a .360 file or JPEG files", kSkinned},
    {kOpenFolderKeys, ssCtrl | ssShift, "Ctrl+Shift+O", "open a folder of JPEG files", kSkinned},
    {kEndDragKeys, 0, "Escape", "end a drag", kSkinned},
    {kStageKeys, 0, "F11", "the spin full screen, zoomable (Escape comes back)", kSkinned},
    {kRowKeys, 0, "Up, Down", "the row shot from higher, from lower (spins shot in rows)", kOpenedAndStage},
    {kEndKeys, 0, "End", "the last frame of the row", kOpenedAndStage},
    {kQuarterKeys, 0, "PgUp, PgDn", "a quarter turn back, forward", kOpenedAndStage},
    {kReverseKeys, 0, "R", "turn the other way: drag, keys, wheel and by itself", kOpenedAndStage},
    {kFullScreenKeys, 0, "F11", "full screen, or back to the window", kStage},
    {kZoomKeys, ssCtrl, "Ctrl+=, Ctrl+-", "zoom in, out about the pointer (Ctrl+Wheel too)", kStage},
    {kZoom100Keys, 0, "1", "100 %: a frame pixel per screen pixel", kStage},
    {kZoomFitKeys, 0, "0", "the frame fitted", kStage},
    {kExportKeys, ssCtrl, "Ctrl+E", "export the spin shown (.mp4, .webm, .webp or .gif)", kStage},
    {kPreviewKeys, ssCtrl | ssShift, "Ctrl+Shift+E", "preview the corrections k360 fix makes, or end it", kStage},
    {kCompareKeys, 0, "C", "in the preview: the spin as it is, or corrected", kStage},
    {kSaveKeys, ssCtrl, "Ctrl+S", "in the preview: write it corrected as NAME-fixed.360", kStage},
    {kBackKeys, 0, "Escape", "cancel the save or the export, end the preview, come back, or leave full screen", kStage},
    {{}, 0, "Wheel", "one frame per notch, forward away from you", kEveryWindow},
    {{}, 0, "Shift+Wheel", "one row per notch, the higher away from you (rows)", kOpenedAndStage},
    {{}, 0, "Ctrl+Wheel", "zoom about the pointer", kStage},
}};

void AppendHelpLine(std::string& text, std::string_view names, std::string_view help) {
  text += "  ";
  text += names;
  // Pads the names to the column: "Home" is followed by 11 spaces. The min holds the unsigned
  // subtraction at 1 or more; without it, names longer than the column would wrap round to a huge
  // count.
  text.append(kNameColumn - std::min(names.size(), kNameColumn - 1), ' ');
  text += help;
  text += '\n';
}

}  // namespace

std::span<const TCommandRow> CommandRows() { return kRows; }

std::optional<TCommand> FindCommand(TKey key, TShiftState shift, TContext context) {
  // Alone, Shift only makes the character (+ on many keyboards); with Ctrl or
  // Alt it is part of the chord.
  TShiftState held = shift & (kChordKeys | ssShift);
  // Shift+R therefore becomes 0 and finds the row for R, while Ctrl+Shift+O keeps both bits and
  // finds OpenFolder, not Open. Any other bits in shift were dropped by the mask above.
  if (!(held & kChordKeys)) held = 0;
  for (const TCommandRow& row : kRows) {
    // The modifiers must be equal, not merely included, so Ctrl+F does not run the command of
    // plain F.
    if (!(row.Contexts & context) || row.Modifiers != held) continue;
    const auto found = std::ranges::find(row.Keys, key, &TKeyCommand::Key);
    if (found != row.Keys.end()) return found->Command;
  }
  return std::nullopt;
}

std::string_view KeyNames(TCommand command, TContext context) {
  // Gives the whole row's names, so TurnBack and TurnForward both yield "Left, Right". A command
  // with no key in the context, such as Export for an opened spin, yields an empty view.
  for (const TCommandRow& row : kRows)
    if ((row.Contexts & context) && std::ranges::find(row.Keys, command, &TKeyCommand::Command) != row.Keys.end())
      return row.Names;
  return {};
}

std::string KeyHelpLines(TContext context) {
  // Only the context is tested, so the wheel's rows are listed too although they have no keys.
  std::string text;
  for (const TCommandRow& row : kRows)
    if (row.Contexts & context) AppendHelpLine(text, row.Names, row.Help);
  return text;
}

bool TurnsByHand(TCommand command) {
  // Home, End and the row moves are not counted here.
  return command == TurnBack || command == TurnForward || command == QuarterBack || command == QuarterForward;
}

std::optional<TSpinTurning::TChange> RunOnSpin(TCommand command, TSpinTurning& turning) {
  // A new command for the spin needs a case here; otherwise it falls to the default and is
  // reported as the window's own.
  switch (command) {
    case TurnBack:
      return turning.Turn(-1);
    case TurnForward:
      return turning.Turn(1);
    case RowStart:
      return turning.ToRowStart();
    case RowEnd:
      return turning.ToRowEnd();
    case QuarterBack:
      return turning.TurnQuarters(-1);
    case QuarterForward:
      return turning.TurnQuarters(1);
    // Up: the row shot from higher, as rows go upward from row 0.
    case RowUp:
      return turning.MoveRow(1);
    case RowDown:
      return turning.MoveRow(-1);
    case Reverse:
      return turning.Reverse();
    case SwitchTurning:
      return turning.Toggle();
    case Faster:
      return turning.Faster();
    case Slower:
      return turning.Slower();
    default:
      // None means the command was not run, so the window has to handle it itself.
      return std::nullopt;
  }
}
