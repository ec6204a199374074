// Automatic turning that a drag, a key or the wheel stopped, turned on again
// once the user has left the spin alone for some seconds. Turning stopped on
// purpose (Space, the manual button) or come to its end stays stopped.
#pragma once

#include <functional>
#include <memory>

class TTimer;

class TTurningResume {
 public:
  // `resume` turns the spin on again.
  explicit TTurningResume(std::function<void()> resume);
  ~TTurningResume();

  // 0: never.
  double Seconds() const { return FSeconds; }
  void SetSeconds(double seconds);

  // Input stopped automatic turning: it comes back after Seconds, unless more
  // input comes first.
  void Stopped();
  // A drag, key or wheel: the wait, when one is under way, starts again.
  void Input();
  // No turning back on.
  void Cancel();
  bool Pending() const;

 private:
  std::function<void()> FResume;
  double FSeconds = 0;
  std::unique_ptr<TTimer> FTimer;
};
