// The scope guard and the out-of-memory helper.
#include "platform/core/scope_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/out_of_memory.h"

namespace {

// One row of the table: the first three flags set up the scope, and runs and heard say what must
// come of it.
struct GuardCase {
  const char* name;
  bool onlyOnFailure;
  bool bodyThrows;
  bool cleanUpThrows;
  bool runs;
  std::string heard;  // what leaves the scope: "" for nothing
};

// Found by GoogleTest through the argument's type, so that a failing row is shown by its name.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ScopeGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ScopeGuard, RunsWhenAskedAndPassesOnTheFirstFailure) {
  const GuardCase& c = GetParam();
  bool ran = false;
  // A scope of its own inside a lambda: the guard ends, and may throw, before the catch below
  // looks at the result.
  auto scope = [&] {
    auto cleanUp = [&] {
      ran = true;
      if (c.cleanUpThrows) throw Exception("clean-up");
    };
    // Both arms of the conditional must give one type, hence the same std::function for either
    // helper. The guard is made before the body throws, or unwinding would not reach it.
    auto guard =
        c.onlyOnFailure ? OnScopeFailure(std::function<void()>(cleanUp)) : OnScopeExit(std::function<void()>(cleanUp));
    if (c.bodyThrows) throw Exception("body");
  };
  std::string heard;
  try {
    scope();
  } catch (const Exception& e) {
    heard = e.Message();
  }
  EXPECT_EQ(ran, c.runs);
  // With both throwing, "body" must be heard: a second exception leaving a destructor during
  // unwinding would end the program, so the guard has to hold back its own.
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScopeGuard,
    ::testing::Values(GuardCase{"ExitOnNormalExit", false, false, false, true, ""},
                      GuardCase{"ExitOnFailure", false, true, false, true, "body"},
                      GuardCase{"FailureOnNormalExit", true, false, false, false, ""},
                      GuardCase{"FailureOnFailure", true, true, false, true, "body"},
                      GuardCase{"ThrowingCleanUpOnNormalExit", false, false, true, true, "clean-up"},
                      GuardCase{"ThrowingCleanUpWhileFailing", false, true, true, true, "body"},
                      GuardCase{"ThrowingFailureCleanUpWhileFailing", true, true, true, true, "body"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// Inside a handler an exception is being handled, not leaving: a scope there
// that ends normally is no failure.
TEST(ScopeGuardInAHandler, ANormalExitIsNoFailure) {
  bool ran = false;
  try {
    throw Exception("outer");
  } catch (const Exception&) {
    // The outer exception is caught but still current here, so a guard that asked for the current
    // exception would take this normal end for a failure.
    auto guard = OnScopeFailure([&] { ran = true; });
  }
  EXPECT_FALSE(ran);
}

TEST(AllocateOrFail, EveryWayOfRunningOutIsOutOfMemory) {
  EXPECT_EQ(AllocateOrFail([] { return std::vector<int>(3, 7); }), std::vector<int>(3, 7));
  try {
    AllocateOrFail([]() -> std::vector<int> { throw std::bad_alloc(); });
    ADD_FAILURE() << "no exception";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  // The second way of running out: an allocator that returns null instead of throwing.
  EXPECT_THROW(AllocateOrFail([]() -> void* { return nullptr; }), EOutOfMemory);
  bool ran = false;
  // The third way is a size above the limit, 101 against 100. The limit itself is still allowed,
  // as the call with 100 shows.
  EXPECT_THROW(AllocateOrFail(101, 100, [&] { ran = true; }), EOutOfMemory);
  EXPECT_FALSE(ran) << "refused before allocating";
  AllocateOrFail(100, 100, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
