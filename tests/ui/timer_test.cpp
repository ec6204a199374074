/*
 * Checks when a TTimer is armed, how fast it ticks, and what happens when a handler raises or no
 * timer can be had. Some tests run the real event loop and can only bound the number of ticks.
 * Those with a TManualClock move time by hand and check the exact millisecond.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/timer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/ui_support.h"

namespace {

TEST(Timer, ArmedOnlyWhenEnabledWithIntervalAndHandler) {
  TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.Running());  // no handler
  timer.SetOnTimer([](TObject*) {});
  EXPECT_TRUE(timer.Running());
  // An interval of 0 stops the timer although it is still enabled and has a handler.
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running());
  timer.SetInterval(1);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
}

TEST(Timer, TicksThroughTheLoopNoFasterThanTheMinimum) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(1);
  QElapsedTimer clock;
  // Started before the handler arms the timer, so the elapsed time can only be too long and never
  // make the ticks look too fast.
  clock.start();
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  });
  ASSERT_TRUE(ProcessUntil([&] { return ticks >= 5; }));
  // A 1 ms interval is raised to the message timer's 10 ms.
  EXPECT_LE(ticks, clock.elapsed() / qint64(kMinTimerPeriodMs) + 1);
}

TEST(Timer, ARaisingTickIsReportedAndTheTimerRunsOn) {
  RecordingDialogs dialogs;
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(1);
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    if (ticks == 1) throw ERangeError();
  });
  ASSERT_TRUE(ProcessUntil([&] { return ticks >= 3; }));
  // Only the first tick raises, so a second entry would mean that one exception was reported
  // twice.
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Range check error.");
  EXPECT_TRUE(timer.Running());
}

TEST(Timer, TicksGoOnWhileAModalFormIsOpen) {
  TForm dialog(nullptr);
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(1);
  timer.SetOnTimer([&](TObject*) {
    if (++ticks == 3) dialog.Close();
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  // No tick comes between the Close in the third one and the return of ShowModal.
  EXPECT_EQ(ticks, 3);
}

struct PeriodCase {
  unsigned Interval;
  unsigned Period;  // between two ticks
};

class TimerPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(TimerPeriod, TicksOncePerPeriodNeverFasterThanTheMinimum) {
  TManualClock clock;
  TTimer timer(nullptr);
  std::vector<unsigned long long> ticks;
  timer.SetInterval(GetParam().Interval);
  timer.SetOnTimer([&](TObject*) { ticks.push_back(clock.Now()); });
  // Stops one millisecond short of the third tick. With a period of 10 the clock advances 29 ms,
  // and the ticks are at 10 and 20.
  clock.Advance(3 * GetParam().Period - 1);
  const unsigned long long p = GetParam().Period;
  EXPECT_EQ(ticks, (std::vector<unsigned long long>{p, 2 * p}));
}

// The interval of 11 shows that periods above the minimum are kept as they are and not rounded to
// a multiple of 10.
INSTANTIATE_TEST_SUITE_P(Intervals, TimerPeriod,
                         ::testing::Values(PeriodCase{1, kMinTimerPeriodMs}, PeriodCase{10, 10}, PeriodCase{11, 11},
                                           PeriodCase{2000, 2000}),
                         [](const auto& info) { return "ms" + std::to_string(info.param.Interval); });

TEST(Timer, AnyChangeStartsThePeriodAgainAndDisabledItNeverTicks) {
  TManualClock clock;
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(100);
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  clock.Advance(90);
  timer.SetEnabled(false);
  timer.SetEnabled(true);  // the period runs from here
  // Time is now 189 ms. A period still counted from the start would have ticked at 100; the
  // restarted one ends at 190.
  clock.Advance(99);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  clock.Advance(50);
  // Set at 240 ms, so the next tick is due at 440. Counting the new interval from the tick at 190
  // would give 390.
  timer.SetInterval(200);
  clock.Advance(199);
  EXPECT_EQ(ticks, 1);
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(false);
  clock.Advance(10'000);
  EXPECT_EQ(ticks, 2);
}

TEST(Timer, OneThatCannotBeArmedRaises) {
  // A thread without an event loop has no timers to give.
  std::string message;
  bool enabled = false;
  std::thread worker([&] {
    TTimer timer(nullptr);
    // Disabled first, so that setting the handler does not try to arm the timer outside the try
    // block. An exception leaving the thread function would end the whole program.
    timer.SetEnabled(false);
    timer.SetOnTimer([](TObject*) {});
    try {
      timer.SetEnabled(true);
    } catch (const EOutOfResources& e) {
      message = e.Message();
    }
    enabled = timer.Enabled();
  });
  // The thread's results may be read only after the join.
  worker.join();
  EXPECT_EQ(message, "Not enough timers available");
  EXPECT_TRUE(enabled);  // the setting stays
}

}  // namespace
