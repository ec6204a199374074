/*
 * Lists the frames to show by letting a copy of the spin's position play itself. PlayedRows
 * settles and checks the rows; PlayedFrames then sets direction, start and play mode for each and
 * records the position before every step. The caller's spin is left as it was.
 */
#include "publish/played_frames.h"

#include <string>

std::vector<int> PlayedRows(const TSpinPosition& spin, const TExportSettings& settings) {
  std::vector<int> rows;
  if (settings.AllRows) {
    for (int row = 0; row < spin.Rows(); ++row) rows.push_back(row);
    return rows;
  }
  // A row given outright and the spin's own pass the same check.
  const int row = settings.Row.value_or(spin.Row());
  if (row < 0 || row >= spin.Rows()) {
    throw EExportSetting("no row " + std::to_string(row) + ": the spin has " +
                         (spin.Rows() == 1
                              ? std::string("one row (0)")
                              : std::to_string(spin.Rows()) + " rows (0 to " + std::to_string(spin.Rows() - 1) + ")"));
  }
  rows.push_back(row);
  return rows;
}

std::vector<TPlayedFrame> PlayedFrames(const TSpinPosition& spin, const TExportSettings& settings) {
  std::vector<TPlayedFrame> played;
  const int frames = spin.FramesPerRow();
  // An empty list comes back before the row is checked; ExportSpin refuses it.
  if (frames <= 0) return played;
  // Four frames bounce in 2 * 4 - 2 = 6 steps. A single frame would give 0, so it counts as a loop
  // of one.
  const int perTurn = settings.Bounce && frames > 1 ? 2 * frames - 2 : frames;
  for (const int row : PlayedRows(spin, settings)) {
    TSpinPosition position = spin;
    position.MoveRow(row - position.Row());
    // Two reversals cancel out: a reversed spin exported in reverse plays forwards.
    const bool reversed = spin.Reversed() != settings.Reverse;
    // A bounce the other way starts from the row's other end, or it would
    // turn back at once and play as the spin's way does.
    if (settings.Bounce && reversed)
      position.ToRowEnd();
    else
      position.ToRowStart();
    position.SetReversed(reversed);
    position.SetPlayMode(settings.Bounce ? TPlayMode::Bounce : TPlayMode::Loop);
    position.StartPlayback();
    // The position is not reset between turns: after perTurn steps it is back where the turn
    // began.
    for (int turn = 0; turn < settings.Turns; ++turn) {
      for (int i = 0; i < perTurn; ++i) {
        played.push_back({position.Index(), position.Row(), position.Frame()});
        position.Step();
      }
    }
  }
  return played;
}
