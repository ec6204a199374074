// Opening the spins the user gives, and what the user reads when they cannot
// be shown: the file, the frame when it is one, and what is wrong, in the
// desktop's language; how many frames came before the one that failed.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

class TBitmap360;
class TFrameSource;

// A spin that could not be opened; the message says why in the user's words.
class ESpinNotOpened : public Exception {
 public:
  ESpinNotOpened(std::string message, bool outOfMemory, std::shared_ptr<TFrameSource> source, int good = 0)
      : Exception(std::move(message)), FOutOfMemory(outOfMemory), FSource(std::move(source)), FGood(good) {}
  // The load passed the memory a load may take.
  bool OutOfMemory() const { return FOutOfMemory; }
  // The frames the store held, in file order, before the one that failed.
  int Good() const { return FGood; }
  // What was opened; null when opening failed.
  const std::shared_ptr<TFrameSource>& Source() const { return FSource; }

 private:
  bool FOutOfMemory;
  std::shared_ptr<TFrameSource> FSource;
  int FGood;
};

// Opens the paths and loads them into the store (its fit box, load order and
// OnImageLoaded as the caller set them); returns the source. `opened`, when
// given, has the source once it is open, before its frames load. Whatever
// fails, but the silent abort, leaves as ESpinNotOpened.
using TSourceOpened = std::function<void(const std::shared_ptr<TFrameSource>& source)>;
std::shared_ptr<TFrameSource> OpenSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened = {});

// The same on any thread: what fails passes on as it is, to be worded on the
// event thread, which installs the translation (RaiseSpinNotOpened).
std::shared_ptr<TFrameSource> LoadSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened = {});
// What OpenSpinInto raises for what LoadSpinInto raised into a store that
// held `count` frames then, with the source opened (null when none was).
[[noreturn]] void RaiseSpinNotOpened(std::exception_ptr failure, const std::vector<std::string>& paths, int count,
                                     std::shared_ptr<TFrameSource> source);

// `failure` raised by opening `paths` or by loading them into a store that
// had sized its list to `count` frames (0 when the count was not read).
std::string OpenFailureText(std::exception_ptr failure, const std::vector<std::string>& paths, int count);
