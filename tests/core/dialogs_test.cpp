/*
 * Shows messages while a RecordingDialogs is alive and reads back what it caught in Shown. The
 * recorder takes over as the sink when built and gives it back when destroyed, so it has to exist
 * before the first message. A last test looks up compiled-in resources by name.
 */
#include <gtest/gtest.h>

#include "platform/core/dialogs.h"
#include "platform/core/resources.h"
#include "tests/support/recording_dialogs.h"

namespace {

TEST(Dialogs, KindsAndCaptions) {
  RecordingDialogs dialogs;
  SetApplicationTitle("Orvanta 360");
  ShowMessage("plain");
  ShowWarning("careful");
  ShowError("broken.");
  ASSERT_EQ(dialogs.Shown.size(), 3u);
  EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Plain);
  EXPECT_EQ(dialogs.Shown[0].Caption, "Orvanta 360");
  EXPECT_EQ(dialogs.Shown[0].Text, "plain");
  EXPECT_EQ(dialogs.Shown[1].Kind, TDialogKind::Warning);
  // Warnings have their own caption; plain messages and errors carry the application title.
  EXPECT_EQ(dialogs.Shown[1].Caption, "Warning");
  EXPECT_EQ(dialogs.Shown[2].Kind, TDialogKind::Error);
  EXPECT_EQ(dialogs.Shown[2].Caption, "Orvanta 360");
}

TEST(Dialogs, RecorderRestoresThePreviousSink) {
  RecordingDialogs outer;
  {
    RecordingDialogs inner;
    ShowMessage("inner");
    EXPECT_EQ(inner.Shown.size(), 1u);
  }
  ShowMessage("outer");
  ASSERT_EQ(outer.Shown.size(), 1u);
  EXPECT_EQ(outer.Shown[0].Text, "outer");
}

TEST(Resources, CompiledInAndFoundByName) {
  auto bytes = FindResource("TESTRESOURCE");
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello world\n");
  // An unknown name yields an empty result, not an exception.
  EXPECT_TRUE(FindResource("NOSUCHRESOURCE").empty());
}

}  // namespace
