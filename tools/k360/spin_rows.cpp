/*
 * Works out how a spin's frames lie in rows, from two sides. When packing, the parsed options are
 * laid over the layout the inputs already have. When reading, a source's own layout is gathered
 * with its trailer's note and warning, then printed. Both sides meet in one test, whether a layout
 * says more than one row as shot.
 */
#include "tools/k360/spin_rows.h"

#include <cstdio>

#include "img360/container360.h"
#include "platform/core/exceptions.h"
#include "tools/k360/options.h"

// The callbacks write through a reference, so options must still exist whenever the parser runs
// them.
void AddRowOptions(TOptionParser& parser, TRowOptions& options) {
  const int most = kContainerCountLimit - 1;
  parser.Whole("--rows", 1, most, [&options](int rows) { options.Rows = rows; })
      .Whole("--start-row", 0, most, [&options](int row) { options.StartRow = row; })
      .Flag("--reverse", [&options] { options.Reverse = true; });
}

TSpinLayout PackLayout(const TRowOptions& options, const TSpinLayout& found, std::size_t frames) {
  TSpinLayout layout = found;
  if (options.Rows > 0) {
    if (frames % std::size_t(options.Rows) != 0)
      throw Exception("--rows " + std::to_string(options.Rows) + ": " + std::to_string(frames) +
                      " frames do not make " + std::to_string(options.Rows) + " rows of equal length");
    // 36 frames with 3 rows give 3 rows of 12; the start row and direction found in the inputs are
    // dropped. With 5 rows, 36 % 5 leaves 1 and the check above throws.
    layout = {options.Rows, std::int32_t(frames / std::size_t(options.Rows)), 0, false};
  }
  if (options.StartRow) {
    // Checked after the cut, so the limit is the new row count: 3 rows take 0 to 2.
    if (*options.StartRow >= layout.Rows)
      throw EUsage("--start-row " + std::to_string(*options.StartRow) + ", but the frames lie in " +
                   (layout.Rows == 1 ? "one row, row 0"
                                     : std::to_string(layout.Rows) + " rows, 0 to " + std::to_string(layout.Rows - 1)));
    layout.StartRow = *options.StartRow;
  }
  // Set either way: without --reverse a layout found reversed comes out as shot.
  layout.Reversed = options.Reverse;
  return layout;
}

bool NeedsTrailer(const TSpinLayout& layout) { return layout.Rows > 1 || layout.Reversed; }

TSourceRows RowsOf(const TFrameSource& source, int frames) {
  TSourceRows rows;
  rows.Layout = {1, frames, 0, false};
  // For other kinds of source the cast gives null, and both texts stay empty.
  if (const auto* container = dynamic_cast<const TContainerSource*>(&source)) {
    rows.Note = container->Trailer().Note;
    rows.Warning = container->Trailer().Warning;
  }
  if (std::optional<TSpinLayout> layout = source.Layout()) rows.Layout = *layout;
  return rows;
}

void PrintRows(const TSourceRows& rows) {
  if (!rows.Note.empty()) std::printf("%s; the frames are one row\n", rows.Note.c_str());
  const TSpinLayout& layout = rows.Layout;
  if (NeedsTrailer(layout)) {
    std::printf("layout: %d %s of %d frames (row 0 the lowest), start row %d\n", layout.Rows,
                layout.Rows == 1 ? "row" : "rows", layout.FramesPerRow, layout.StartRow);
    std::printf("direction: %s\n", layout.Reversed ? "reversed" : "as shot");
  }
  if (!rows.Warning.empty()) std::printf("warning: %s\n", rows.Warning.c_str());
}

std::string RowFolderName(int row) { return "row_" + std::to_string(row); }
