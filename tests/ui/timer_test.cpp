#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/timer.h"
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
  EXPECT_EQ(ticks, 3);
}

TEST(Timer, OneThatCannotBeArmedRaises) {
  // A thread without an event loop has no timers to give.
  std::string message;
  bool enabled = false;
  std::thread worker([&] {
    TTimer timer(nullptr);
    timer.SetEnabled(false);
    timer.SetOnTimer([](TObject*) {});
    try {
      timer.SetEnabled(true);
    } catch (const EOutOfResources& e) {
      message = e.Message();
    }
    enabled = timer.Enabled();
  });
  worker.join();
  EXPECT_EQ(message, "Not enough timers available");
  EXPECT_TRUE(enabled);  // the setting stays
}

}  // namespace
