// The JPEG picture class: registration with the picture class, loading and
// saving with progress notifications, and BMP when the file name says so.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg/jpeg_bitmap.h"
#include "platform/core/exceptions.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

// The sender is kept for comparing addresses only, as the object behind it may be gone by the time
// a test looks.
struct Notification {
  TObject* sender;
  TProgressStage stage;
  int percent;
  std::string message;
};

class Notifications {
 public:
  // Replaces whatever handler the event had. The new one captures this, so the Notifications must
  // stay in place for as long as the event can fire.
  void Attach(TProgressEvent& event) {
    event = [this](TObject* sender, TProgressStage stage, std::uint8_t percent, bool redraw, const TRect& rect,
                   const std::string& message) {
      // Checked at each notification: loading and saving here never ask for a redraw, so the
      // rectangle stays empty too.
      EXPECT_FALSE(redraw);
      EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
      All.push_back({sender, stage, percent, message});
    };
  }
  std::vector<Notification> All;
};

bool StartsWith(const std::filesystem::path& file, const std::string& prefix) {
  // The size is compared first so that memcmp never reads past the end of a file shorter than the
  // prefix.
  std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

TEST(JPEGBitmap, RegisteredForJpgAndJpeg) {
  // The capitals in the last one show that the lookup ignores case.
  for (const char* extension : {"jpg", "jpeg", "JPG"}) {
    const TFileFormat* format = TPicture::FindFileFormat(extension);
    ASSERT_NE(format, nullptr) << extension;
    EXPECT_EQ(format->Description, "JPEG Image");
    EXPECT_EQ(format->GraphicClass, std::type_index(typeid(TJPEGBitmap)));
  }
}

TEST(JPEGBitmap, PictureLoadsJPEGFilesWithProgress) {
  TempDir dir;
  std::filesystem::path file = dir / "Picture.JPEG";
  std::filesystem::copy_file(TestData("jpeg/ljt_testorig.jpg"), file);
  TPicture picture;
  Notifications notes;
  notes.Attach(picture.OnProgress);
  picture.LoadFromFile(file.string());
  auto* jpeg = dynamic_cast<TJPEGBitmap*>(picture.Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_TRUE(SameAsDjpeg(*jpeg, *DjpegBitmap(dir, file)));

  // Start, at least one running report and end; this also guards the index size() - 2 below.
  ASSERT_GE(notes.All.size(), 3u);
  const Notification& first = notes.All.front();
  EXPECT_EQ(first.stage, TProgressStage::psStarting);
  EXPECT_EQ(first.message, "Opening JPEG Image");
  EXPECT_EQ(first.sender, jpeg);
  const Notification& last = notes.All.back();
  EXPECT_EQ(last.stage, TProgressStage::psEnding);
  EXPECT_EQ(last.message, "Decompression completed");
  // The end carries 0, not 100: the full percentage arrives with the running report just before
  // it.
  EXPECT_EQ(last.percent, 0);
  EXPECT_EQ(last.sender, jpeg);
  const Notification& final = notes.All[notes.All.size() - 2];
  EXPECT_EQ(final.stage, TProgressStage::psRunning);
  EXPECT_EQ(final.message, "Decompressing Image");
  EXPECT_EQ(final.percent, 100);
  // Start and end are sent in the bitmap's name, while the running reports carry another sender.
  EXPECT_NE(final.sender, jpeg) << "the decompressor reports";
}

TEST(JPEGBitmap, FailedLoadKeepsTheImageAndStillEnds) {
  TJPEGBitmap bitmap;
  bitmap.LoadFromStream(*StreamOf(TestData("jpeg/moz_jpg-size-17x17.jpg")));
  TMemoryStream bmp;
  TBitmap plain;
  plain.SetSize(4, 4);
  plain.SaveToStream(bmp);
  // Saving left the position at the end; without the rewind the load would meet an empty rest
  // instead of the BMP's first bytes, 0x42 0x4d ("BM").
  bmp.SetPosition(0);
  Notifications notes;
  notes.Attach(bitmap.OnProgress);
  EXPECT_EQ(MessageOf([&] { bitmap.LoadFromStream(bmp); }), "Not a JPEG file: starts with 0x42 0x4d");
  // Still the 17 pixels of the first load, not the 4 of the refused BMP.
  EXPECT_EQ(bitmap.Width(), 17);
  ASSERT_FALSE(notes.All.empty());
  EXPECT_EQ(notes.All.back().stage, TProgressStage::psEnding);
}

// A shared decompressor with a progress handler of its own, installed as the
// one every TJPEGBitmap uses while this lives.
class SharedDecompressor {
 public:
  SharedDecompressor() {
    FComponent.OnProgressReport = [this](TObject*) { ++OwnReports; };
    DefaultDecompressorInstance = &FComponent;
  }
  // Sets null rather than what was installed before, so two of these must not overlap.
  ~SharedDecompressor() { DefaultDecompressorInstance = nullptr; }
  // A copy's handler would still count in the original, and its destructor would uninstall the
  // original's component.
  SharedDecompressor(const SharedDecompressor&) = delete;
  SharedDecompressor& operator=(const SharedDecompressor&) = delete;

  TJPEGStreamDecompressor& Component() { return FComponent; }
  int OwnReports = 0;

 private:
  TJPEGStreamDecompressor FComponent{nullptr};
};

struct FailedLoadCase {
  const char* name;
  const char* file;
  TProgressStage throwsAt;  // the bitmap's handler throws at this stage; psRunning: never
};

class JPEGBitmapFailedLoad : public testing::TestWithParam<FailedLoadCase> {};

// However a load fails (the datastream, or the bitmap's own progress handler
// at either end), the shared component gets its own handler back: it never
// calls into the bitmap again.
TEST_P(JPEGBitmapFailedLoad, GivesTheComponentItsHandlerBack) {
  const FailedLoadCase& c = GetParam();
  // Both outlive the bitmap, which dies with the inner block; what the component calls after that
  // can no longer be the bitmap's business.
  SharedDecompressor shared;
  Notifications notes;
  {
    TJPEGBitmap bitmap;
    bitmap.OnProgress = [&](TObject* sender, TProgressStage stage, std::uint8_t, bool, const TRect&,
                            const std::string& message) {
      // Recorded before the throw, so even the row that throws at the start leaves one
      // notification for the check below.
      notes.All.push_back({sender, stage, 0, message});
      if (stage == c.throwsAt) throw EAbort();
    };
    EXPECT_NE(MessageOf([&] { bitmap.LoadFromStream(*StreamOf(TestData(c.file))); }), "");
  }
  ASSERT_FALSE(notes.All.empty());
  const std::size_t seen = notes.All.size();
  shared.OwnReports = 0;
  // Stops the test here if the handler was left empty, since the next line calls it.
  ASSERT_TRUE(shared.Component().OnProgressReport);
  // Calling the handler by hand stands for a report from the component: it must raise its own
  // count to 1 and leave the bitmap's list as long as it was.
  shared.Component().OnProgressReport(&shared.Component());
  EXPECT_EQ(shared.OwnReports, 1);
  EXPECT_EQ(notes.All.size(), seen) << "the bitmap heard of the component again";

  // The component decodes on its own afterwards, with its own handler only.
  shared.OwnReports = 0;
  TMemoryStream good;
  good.LoadFromFile(TestData("jpeg/ljt_testorig.jpg").string());
  // A real decode after the failure shows the component itself is still usable, not just its
  // handler.
  EXPECT_EQ(shared.Component().DecompressStream(good)->Width(), 227);
  EXPECT_GT(shared.OwnReports, 0);
  EXPECT_EQ(notes.All.size(), seen);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JPEGBitmapFailedLoad,
    testing::Values(FailedLoadCase{"BadDatastream", "jpeg/crash_missing-sof.jpg", TProgressStage::psRunning},
                    FailedLoadCase{"HandlerThrowsAtStart", "jpeg/ljt_testorig.jpg", TProgressStage::psStarting},
                    FailedLoadCase{"HandlerThrowsAtEnd", "jpeg/ljt_testorig.jpg", TProgressStage::psEnding}),
    [](const testing::TestParamInfo<FailedLoadCase>& info) { return std::string(info.param.name); });

TEST(JPEGBitmap, SavesJPEGOrBMPByTheFileName) {
  TempDir dir;
  TJPEGBitmap bitmap;
  bitmap.LoadFromStream(*StreamOf(TestData("jpeg/ljt_testorig.jpg")));
  const std::string jpeg = "\xFF\xD8", bmp = "BM";
  // starts is a reference, so the two strings above must outlive the table. Only the last
  // extension counts: "d.jpg.txt" is saved as BMP, as is a name without one.
  struct {
    const char* name;
    const std::string& starts;
  } cases[] = {{"a.JPG", jpeg}, {"b.jpeg", jpeg}, {"c.bmp", bmp}, {"noextension", bmp}, {"d.jpg.txt", bmp}};
  for (const auto& c : cases) {
    bitmap.SaveToFile((dir / c.name).string());
    EXPECT_TRUE(StartsWith(dir / c.name, c.starts)) << c.name;
  }
  TMemoryStream stream;
  // A stream has no file name to go by, and the last file saved was a BMP: the JPEG start shows
  // that choice did not stick to the bitmap.
  bitmap.SaveToStream(stream);
  ASSERT_GT(stream.Size(), 2);
  EXPECT_EQ(stream.Memory()[0], 0xFF) << "JPEG again after a BMP save";

  // What was saved loads back through the picture class.
  TPicture picture;
  picture.LoadFromFile((dir / "a.JPG").string());
  EXPECT_EQ(picture.Width(), 227);
  EXPECT_EQ(picture.Height(), 149);
  picture.SaveToFile((dir / "again.jpg").string());
  EXPECT_TRUE(StartsWith(dir / "again.jpg", jpeg));
}

TEST(JPEGBitmap, SaveNotifiesAndStillEndsOnFailure) {
  TJPEGBitmap bitmap;
  bitmap.LoadFromStream(*StreamOf(TestData("jpeg/ljt_testimggray.jpg")));
  Notifications notes;
  notes.Attach(bitmap.OnProgress);
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  ASSERT_GE(notes.All.size(), 3u);
  EXPECT_EQ(notes.All.front().stage, TProgressStage::psStarting);
  EXPECT_EQ(notes.All[1].message, "Compressing Image");
  // Just before the end, as on loading, the last running report says 100.
  EXPECT_EQ(notes.All[notes.All.size() - 2].percent, 100);
  EXPECT_EQ(notes.All.back().stage, TProgressStage::psEnding);

  // The compressor refuses this depth, which makes the second save fail after its start was
  // notified.
  bitmap.SetPixelFormat(TPixelFormat::pf1bit);
  notes.All.clear();
  TMemoryStream refused;
  EXPECT_EQ(MessageOf([&] { bitmap.SaveToStream(refused); }), "Unable to compress at 1 bit resolution");
  EXPECT_EQ(refused.Size(), 0);
  // Exactly the start and the end: the refusal comes before any running report, and before a byte
  // reaches the stream.
  ASSERT_EQ(notes.All.size(), 2u);
  EXPECT_EQ(notes.All.back().stage, TProgressStage::psEnding);
}

}  // namespace
