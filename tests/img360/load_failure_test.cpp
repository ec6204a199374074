// The sentence a failed load gives the user, for every kind of failure a load
// raises, from damaged files made here and loaded as the viewer loads them:
// one line, the file first, in plain words, from the facts the failure
// carries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "img360/bitmap360.h"
#include "img360/frame_plan.h"
#include "img360/frame_rows.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "tests/support/bytes.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TBytes Text(const std::string& text) { return TBytes(text.begin(), text.end()); }

// Three small frames, the file ending 40 bytes into the third.
void WriteCutContainer(const fs::path& file) {
  const TBytes& small = CjpegFrame(16, 16);
  TBytes bytes = ContainerBytes({small, small, small});
  bytes.resize(bytes.size() - small.size() + 40);
  WriteFileBytes(file, bytes);
}

struct DamagedCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;  // makes "in" (and more) in the test's folder
  const char* says;                               // "NAME: ...", NAME under the folder
  int good = 0;                                   // frames stored before the failure
  std::int64_t budget = 0;                        // the store's load budget; 0: its own
  bool asContainer = false;                       // opened as a container whatever it is
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// What a load of dir/in says, opened as the viewer opens what it is given.
std::exception_ptr LoadFailure(const DamagedCase& c, const fs::path& dir, TBitmap360& store) {
  const std::string path = (dir / "in").string();
  try {
    if (c.budget > 0) store.SetLoadBudget(c.budget);
    if (c.asContainer) {
      TContainerSource source(path);
      store.LoadFrom(source);
    } else {
      CheckPathsOpen({path});
      store.LoadFrom(*OpenFrameSource({path}));
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

class DamagedFile : public testing::TestWithParam<DamagedCase> {
 protected:
  RecordingDialogs FDialogs;
};

TEST_P(DamagedFile, FailsSayingWhatIsWrongOfTheFileAtFault) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  c.make(dir.Path());
  TBitmap360 store(nullptr);
  const std::exception_ptr failure = LoadFailure(c, dir.Path(), store);
  ASSERT_TRUE(failure) << "the load succeeded";
  EXPECT_EQ(LoadFailureText(failure, (dir / "in").string()), (dir.Path() / c.says).string());
  EXPECT_EQ(GoodFramesOf(failure), c.good);
  EXPECT_TRUE(FDialogs.Shown.empty()) << "said in words, not in the store's box";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    testing::Values(
        DamagedCase{"Missing", [](const fs::path&) {}, "in: no such file or folder", -1},
        DamagedCase{"Fifo", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "in").c_str(), 0600), 0); },
                    "in: cannot be read: not a regular file", -1},
        DamagedCase{"LinkToADevice", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "in"); },
                    "in: cannot be read: not a regular file", -1},
        DamagedCase{"FolderOpenedAsContainer", [](const fs::path& d) { fs::create_directory(d / "in"); },
                    "in: a folder, not a .360 container", -1, 0, true},
        DamagedCase{"Empty", [](const fs::path& d) { WriteFileBytes(d / "in", {}); }, "in: empty, not a .360 container",
                    0, 0, true},
        DamagedCase{"OneByte", [](const fs::path& d) { WriteFileBytes(d / "in", {7}); },
                    "in: cut short: 1 byte, too few for a .360 container's frame count", 0, 0, true},
        DamagedCase{"ThreeBytes",
                    [](const fs::path& d) {
                      WriteFileBytes(d / "in", {3, 0, 0});
                    },
                    "in: cut short: 3 bytes, too few for a .360 container's frame count", 0, 0, true},
        DamagedCase{"TextFile", [](const fs::path& d) { WriteFileBytes(d / "in", Text("text\n")); },
                    "in: not a .360 container: it does not start with a frame count", 0, 0, true},
        DamagedCase{"CountPastTheEnd",
                    [](const fs::path& d) {
                      WriteFileBytes(d / "in", {9, 0, 0, 0, 1, 2});
                    },
                    "in: cut short, or not a .360 container: it starts with a count of 9 frames, more than its 6 "
                    "bytes can hold",
                    0, 0, true},
        DamagedCase{"CutInsideAFrame", [](const fs::path& d) { WriteCutContainer(d / "in"); },
                    "in: cut short: the file ends inside frame 2", 2, 0, true},
        DamagedCase{"TextFrame",
                    [](const fs::path& d) {
                      WriteContainerFile(d / "in", {CjpegFrame(16, 16), Text("hello")});
                    },
                    "in: frame 1 is not a JPEG image (it starts with 0x68 0x65)", 1, 0, true},
        DamagedCase{"EmptyFrame",
                    [](const fs::path& d) {
                      WriteContainerFile(d / "in", {CjpegFrame(16, 16), {}});
                    },
                    "in: frame 1 is a damaged JPEG image: Premature end of input file", 1, 0, true},
        // 16 x 16 frames are held in 822 bytes each.
        DamagedCase{"FramePastTheBudget", [](const fs::path& d) { WriteContainerFile(d / "in", {CjpegFrame(16, 16)}); },
                    "in: frame 0 is too large for the memory a frame may take", 0, 500, true},
        DamagedCase{"FramesPastTheBudgetTogether",
                    [](const fs::path& d) {
                      WriteContainerFile(d / "in", {CjpegFrame(16, 16), CjpegFrame(16, 16), CjpegFrame(16, 16)});
                    },
                    "in: frames 0 to 1 are too large together for the memory a spin may take", 0, 1000, true},
        // A frame of a folder is said of its own file.
        DamagedCase{"FolderFrameNotJPEG",
                    [](const fs::path& d) {
                      fs::create_directory(d / "in");
                      WriteFileBytes(d / "in" / "f_1.jpg", CjpegFrame(16, 16));
                      WriteFileBytes(d / "in" / "f_2.jpg", TBytes(64, 0));
                    },
                    "in/f_2.jpg: not a JPEG image (it starts with 0x00 0x00)", 1},
        DamagedCase{"FolderFramesPastTheBudget",
                    [](const fs::path& d) {
                      fs::create_directory(d / "in");
                      for (const char* name : {"f_1.jpg", "f_2.jpg", "f_3.jpg"})
                        WriteFileBytes(d / "in" / name, CjpegFrame(16, 16));
                    },
                    "in/f_2.jpg: this image and those before it are too large together for the memory a spin may take",
                    0, 1000},
        DamagedCase{"FolderWithoutJPEG",
                    [](const fs::path& d) {
                      fs::create_directory(d / "in");
                      WriteFileBytes(d / "in" / "notes.txt", Text("hi"));
                    },
                    "in: a folder without .jpg or .jpeg files", -1},
        DamagedCase{"RowsOfUnequalLength",
                    [](const fs::path& d) {
                      fs::create_directory(d / "in");
                      for (const char* name : {"r1_01.jpg", "r1_02.jpg", "r2_01.jpg"})
                        WriteFileBytes(d / "in" / name, CjpegFrame(16, 16));
                    },
                    "in: row 2 has 1 frames and the first row has 2: the rows of a spin must all have as many frames",
                    -1}),
    [](const testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

// The store still raises what it always raised, with its own message: the
// facts ride beside it.
TEST(LoadFailureFacts, RideOnTheExceptionTheStoreAlwaysRaised) {
  TempDir dir;
  WriteCutContainer(dir / "cut.360");
  TBitmap360 store(nullptr);
  try {
    store.LoadFromFile((dir / "cut.360").string());
    FAIL() << "the load succeeded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
    const std::optional<TLoadFacts> facts = LoadFactsOf(std::current_exception());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->Kind, TLoadFailureKind::CutShort);
    EXPECT_EQ(facts->Path, (dir / "cut.360").string());
    EXPECT_EQ(facts->Frame, 2);
    EXPECT_EQ(facts->Good, 2);
  }
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(store.Current(), 1);
  // The good frames can be kept alone, and only they.
  EXPECT_THROW(store.KeepFirstFrames(3), ERangeError);
  EXPECT_EQ(store.Count(), 3);
  store.KeepFirstFrames(2);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Current(), 1);
  store.Next();
  EXPECT_EQ(store.Current(), 0);
}

// A frame file that goes while the spin loads is said with its name and the
// system's reason, not as a container it never was.
TEST(LoadFailureFacts, AFrameFileGoneDuringTheLoadSaysSo) {
  TempDir dir;
  for (const char* name : {"f_1.jpg", "f_2.jpg", "f_3.jpg"}) WriteFileBytes(dir / name, CjpegFrame(16, 16));
  TFileListSource source({(dir / "f_1.jpg").string(), (dir / "f_2.jpg").string(), (dir / "f_3.jpg").string()});
  ASSERT_EQ(source.Locate(source.Count()), nullptr);
  fs::remove(dir / "f_3.jpg");
  std::vector<std::uint8_t> buffer;
  EXPECT_EQ(source.Read(0, buffer).size(), CjpegFrame(16, 16).size());
  std::exception_ptr failure;
  try {
    source.Read(2, buffer);
  } catch (const EReadError&) {
    failure = std::current_exception();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(LoadFailureText(failure, dir.Path().string()),
            (dir / "f_3.jpg").string() + ": could no longer be read while the spin loaded: No such file or directory");
  // One cut short since it was found.
  fs::resize_file(dir / "f_2.jpg", 10);
  try {
    source.Read(1, buffer);
    FAIL() << "a short read passed";
  } catch (const EReadError&) {
    EXPECT_EQ(LoadFailureText(std::current_exception(), dir.Path().string()),
              (dir / "f_2.jpg").string() + ": cut short while the spin loaded");
  }
}

// What opening refuses is said in the store's own words, naming the path; the
// sentence names that path.
TEST(LoadFailureSentence, RefusalsOfTheStoreNameTheirPath) {
  const auto failure = std::make_exception_ptr(ERefusedPath(kRefusalNoJPEGInFolder, "/tmp/frames"));
  EXPECT_EQ(LoadFailureText(failure, "/tmp/frames", kWholeFile), "/tmp/frames: a folder without .jpg or .jpeg files");
  // Told by its kind, not by its words: a message that only reads alike is
  // no refusal.
  const auto alike = std::make_exception_ptr(Exception(std::string(kRefusalNoJPEGInFolder) + ": \r\r/tmp/frames"));
  EXPECT_NE(LoadFailureText(alike, "/tmp/frames", kWholeFile), "/tmp/frames: a folder without .jpg or .jpeg files");
  // Nor does a message that reads like a decoder's make a JPEG failure.
  const auto notJPEG = std::make_exception_ptr(Exception("Not a JPEG file: starts with 0x00 0x00"));
  EXPECT_EQ(LoadFailureText(notJPEG, "f.360", 1),
            "f.360: frame 1 is a damaged JPEG image: Not a JPEG file: starts with "
            "0x00 0x00");
}

// Each part of the sentence goes through the caller's wording (a
// translation) before what it says is filled in; what is filled in is taken
// as it is, marks and all.
TEST(LoadFailureSentence, EveryPartIsWordedByTheCallerAndFilledInAfterwards) {
  const TFailureWording bracketed = [](const char* text) { return "<" + std::string(text) + ">"; };
  TLoadFacts notJPEG(TLoadFailureKind::NotJPEG);
  notJPEG.Path = "f.360";
  notJPEG.Frame = 2;
  notJPEG.Detail = "0x89 0x50";
  EXPECT_EQ(LoadFailureText(notJPEG, bracketed), "f.360: <frame 2 is not a JPEG image> <(it starts with 0x89 0x50)>");
  TLoadFacts damaged(TLoadFailureKind::Damaged);
  damaged.Path = "f.360";
  damaged.Frame = 1;
  damaged.Detail = "marker %2 then %1";
  EXPECT_EQ(LoadFailureText(damaged, bracketed), "f.360: <frame 1 is a damaged JPEG image: marker %2 then %1>");
  EXPECT_EQ(LoadFailureText(std::make_exception_ptr(ERefusedPath(kRefusalNothing, "")), "f.360", kWholeFile, bracketed),
            "<nothing to open>");
  for (const char* text : LoadFailureTexts()) EXPECT_FALSE(std::string(text).empty());
}

}  // namespace
