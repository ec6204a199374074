// Clean-up that runs however a scope is left: OnScopeExit runs it on every
// exit, OnScopeFailure only when the scope is left by an exception.
//
//   FStream = &stream;
//   auto forget = OnScopeExit([&] { FStream = nullptr; });
//
// A clean-up that throws on a normal exit passes its exception on. One that
// throws while an exception is already leaving the scope is dropped: the
// first failure is the one the caller hears of.
#pragma once

#include <exception>
#include <utility>

template <class CleanUp>
class TScopeGuard {
 public:
  TScopeGuard(CleanUp cleanUp, bool onlyOnFailure)
      : FCleanUp(std::move(cleanUp)), FOnlyOnFailure(onlyOnFailure), FExceptions(std::uncaught_exceptions()) {}
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

  ~TScopeGuard() noexcept(false) {
    bool failing = std::uncaught_exceptions() > FExceptions;
    if (FOnlyOnFailure && !failing) return;
    if (!failing) {
      FCleanUp();
      return;
    }
    try {
      FCleanUp();
    } catch (...) {
    }
  }

 private:
  CleanUp FCleanUp;
  bool FOnlyOnFailure;
  int FExceptions;
};

template <class CleanUp>
[[nodiscard]] TScopeGuard<CleanUp> OnScopeExit(CleanUp cleanUp) {
  return TScopeGuard<CleanUp>(std::move(cleanUp), false);
}

template <class CleanUp>
[[nodiscard]] TScopeGuard<CleanUp> OnScopeFailure(CleanUp cleanUp) {
  return TScopeGuard<CleanUp>(std::move(cleanUp), true);
}
