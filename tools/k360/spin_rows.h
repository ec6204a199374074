// Rows as the tool takes, says and writes them: the options that lay a pack
// out in rows, the lines info and pack print of a layout, and the folder a
// row unpacks to. Rows are counted from 0, the lowest, as the tool counts
// frames and as the trailer and its notes count them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "img360/frame_source.h"
#include "img360/spin_trailer.h"
#include "tools/k360/commands.h"

struct TRowOptions {
  int Rows = 0;                 // --rows; 0 when not given
  std::optional<int> StartRow;  // --start-row
  bool Reverse = false;
};

// Reads --rows R, --start-row S and --reverse into the options.
void AddRowOptions(TOptionParser& parser, TRowOptions& options);

// The layout a pack of `frames` frames gets: the rows the inputs lie in
// (`found`), or with --rows the frames cut into that many rows in the order
// they are packed; then the start row and the direction. Rows that the frames
// do not fill equally raise Exception naming both counts; a start row beyond
// the rows raises EUsage.
TSpinLayout PackLayout(const TRowOptions& options, const TSpinLayout& found, std::size_t frames);

// Whether the layout needs a trailer: one row as shot is what a file without
// one already says.
bool NeedsTrailer(const TSpinLayout& layout);

// How a loaded source's frames lie: its layout (one row of all its frames
// when it says none), and why a trailer it has was ignored.
struct TSourceRows {
  TSpinLayout Layout;
  std::string Note;     // "trailer ignored: ..."; empty when nothing was ignored
  std::string Warning;  // what the trailer read holds that this version leaves unset
};
TSourceRows RowsOf(const TFrameSource& source, int frames);

// Prints the layout's lines, "layout: 3 rows of 12 frames (row 0 the lowest),
// start row 1" and
// "direction: reversed" (or "as shot"), for a layout of more than one row or
// reversed; a note of an ignored trailer, and a warning of one read, as lines
// of their own. Nothing for one row as shot without either.
void PrintRows(const TSourceRows& rows);

// "row_0": names that read back as the same rows in natural order.
std::string RowFolderName(int row);
