#include "app/progress_strip.h"

#include "platform/core/canvas.h"
#include "platform/ui/forms.h"
#include "platform/ui/image.h"

namespace {
constexpr int kLitRise = 100;  // an unlit cell waits this far below its lit row, outside the window
}

int LastLitCell(int frameIndex, int frameCount) {
  if (frameCount <= kProgressCells - 1) return frameIndex + 1;
  return 1 + int(std::int64_t(frameIndex) * (kProgressCells - 1) / frameCount);
}

TProgressStrip::TProgressStrip(TForm& window, TImage& item, std::int32_t base)
    : FWindow(window), FItem(item), FBase(base) {}

void TProgressStrip::MakeCells() {
  for (int i = 0; i < kProgressCells; ++i) {
    auto* cell = new TImage(&FWindow);
    cell->SetTop(FItem.Top() + kLitRise);
    cell->SetLeft((i - 1) * FItem.Width() + FItem.Left());
    cell->SetWidth(FItem.Width());
    cell->SetHeight(FItem.Height());
    cell->Canvas().Draw(0, 0, FItem.Picture().Bitmap());
    cell->SetVisible(true);
    cell->SetParent(&FWindow);
  }
}

void TProgressStrip::Light(int frame, int count) {
  // With more frames than cells the strip fills in proportion, so no cell
  // beyond the last is ever addressed.
  const int last = LastLitCell(frame, count);
  const int lit = FItem.Top();
  for (int cell = 1; cell <= last && cell < kProgressCells; ++cell) {
    TControl* item = FWindow.Controls(FBase + cell);
    if (item->Top() == lit) continue;
    item->SetTop(lit);
    item->Refresh();
  }
}

void TProgressStrip::Reset(bool visible) {
  const int unlit = FItem.Top() + kLitRise;
  for (int i = 0; i < kProgressCells; ++i) {
    TControl* cell = FWindow.Controls(FBase + i);
    cell->SetTop(unlit);
    cell->SetVisible(visible);
  }
  // At once: a load that follows holds the thread.
  FWindow.RepaintRect(TRect{FItem.Left() - FItem.Width(), FItem.Top(),
                            FItem.Left() + (kProgressCells - 1) * FItem.Width(), FItem.Top() + FItem.Height()});
}

void TProgressStrip::Hide() {
  for (int i = 0; i < kProgressCells; ++i) FWindow.Controls(FBase + i)->Hide();
}
