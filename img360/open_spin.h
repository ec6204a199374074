// One open spin: its frames, what they were read from, where it stands and
// how it turns.
// Every window that shows it holds it by shared ownership, so a window that
// opens another spin lets go of this one without freeing it under a window
// that still shows it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "img360/bitmap360.h"
#include "img360/spin_position.h"
#include "img360/spin_turning.h"

class TFrameSource;

struct TOpenSpin {
  explicit TOpenSpin(std::unique_ptr<TBitmap360> store, std::shared_ptr<TFrameSource> source = nullptr)
      : Store(std::move(store)), Source(std::move(source)) {}

  std::unique_ptr<TBitmap360> Store;  // never null
  // The frames read again for sharp regions; none where they cannot be.
  std::shared_ptr<TFrameSource> Source;
  TSpinPosition Position;
  // Turned by whichever window shows the spin, ticked by that window's timer.
  TSpinTurning Turning{Position};
  // What the user opened, for what reads the spin again (an export).
  std::vector<std::string> Paths;
};
