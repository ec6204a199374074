// A wheel's turning added up into whole notches, in either window. The window
// system gives it in eighths of a degree, a notch of an ordinary wheel being
// 120; a finer wheel or a touchpad sends less at a time, and what does not
// make a whole notch yet counts toward the next one, either way round.
#pragma once

#include <cstdint>

class TWheelNotches {
 public:
  static constexpr int kNotch = 120;  // eighths of a degree

  // The whole notches that `eighths` completes with what was left before
  // (negative: turned toward the user), keeping the rest for the next.
  int Add(int eighths) {
    const std::int64_t angle = std::int64_t(FLeft) + eighths;
    const std::int64_t notches = angle / kNotch;
    FLeft = int(angle - notches * kNotch);
    return int(notches);
  }
  // Forgets what was left (another spin).
  void Reset() { FLeft = 0; }

 private:
  int FLeft = 0;  // within one notch either way
};
