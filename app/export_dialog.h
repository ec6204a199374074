// The stage's question before an export: the file to write (its kind by the
// name's ending), the size the frames are fitted in and the row played.
#pragma once

#include <optional>
#include <string>

#include "img360/fit_size.h"

class QWidget;

struct TExportChoice {
  std::string File;
  TFrameSize Box;  // 0 x 0: the kind's own size, as k360 export fits it
  int Row = 0;     // from 0, the lowest
};

// The stage's first proposal: beside the spin, named after it, a video at
// k360 export's size, on the row shown.
TExportChoice ProposedExport(const std::string& spinPath, int row);

// Asks with `proposed` filled in; none when the user cancels.
std::optional<TExportChoice> AskExportChoice(QWidget* parent, const TExportChoice& proposed, int rows);
