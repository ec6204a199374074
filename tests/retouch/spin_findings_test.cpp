// The look at every frame of a spin tells how far it has come, in order,
// from the threads that look; what that telling throws stops the look.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/core/exceptions.h"
#include "retouch/spin_findings.h"
#include "retouch/spin_frames.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 6;

std::vector<std::string> BikeSpin(const TempDir& dir) {
  const fs::path folder = dir.Path() / "bike";
  fs::create_directories(folder);
  for (int i = 1; i <= kFrames; ++i) fs::copy_file(BikeFrameFile(i), folder / BikeFrameFile(i).filename());
  return {folder.string()};
}

TEST(FindInSpin, TellsEachFrameLookedAtInOrder) {
  TempDir dir;
  const TSpinFrames frames(BikeSpin(dir));
  std::vector<std::size_t> told;
  const std::vector<TRowFindings> rows = FindInSpin(frames, true, 5, [&](std::size_t looked, std::size_t total) {
    EXPECT_EQ(total, std::size_t(kFrames));
    told.push_back(looked);
  });
  EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].Wobble) << rows[0].WobbleProblem;
}

TEST(FindInSpin, WhatTheTellingThrowsStopsTheLook) {
  TempDir dir;
  const TSpinFrames frames(BikeSpin(dir));
  EXPECT_THROW(FindInSpin(frames, true, 5,
                          [](std::size_t looked, std::size_t) {
                            if (looked == 2) throw EAbort();
                          }),
               EAbort);
}

}  // namespace
