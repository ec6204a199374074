/*
 * Tests of the picture holder: what it keeps when it is handed a graphic, asked for a bitmap,
 * assigned, loaded or saved. A graphic goes in as a unique_ptr, which the picture takes over, or
 * as a plain pointer, from which it makes its own copy. Changes and progress of the held graphic
 * travel outwards through the picture's OnChange and OnProgress. Files find their graphic class by
 * extension in a registry behind static functions, so a class registered for one test has to be
 * gone before the next.
 */
#include <gtest/gtest.h>

#include "platform/core/bitmap.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/test_files.h"

namespace {

// A bitmap subclass, as a JPEG picture class is one.
class TSpecialBitmap : public TBitmap {
 public:
  // Gives the subclass and not a plain TBitmap; the copy test below expects a copied graphic to
  // keep its class.
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TSpecialBitmap>(); }
};

TEST(Picture, BitmapReplacesAnotherKindOfGraphicButKeepsABitmapSubclass) {
  TPicture picture;
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
  picture.SetGraphic(std::make_unique<TNote>());
  EXPECT_EQ(picture.Width(), 7);
  // The note cannot serve as a bitmap, so the picture drops it for a new empty one and returns a
  // reference to that held object, not to a copy.
  TBitmap& bitmap = picture.Bitmap();
  EXPECT_EQ(picture.Graphic(), &bitmap);
  EXPECT_TRUE(bitmap.Empty());

  auto special = std::make_unique<TSpecialBitmap>();
  // Taken before the move, which leaves the unique_ptr null. The same address afterwards shows
  // that the object itself was taken over and not replaced.
  TSpecialBitmap* held = special.get();
  picture.SetGraphic(std::move(special));
  EXPECT_EQ(&picture.Bitmap(), held);
}

TEST(Picture, SetGraphicAndAssignHoldCopiesOfTheSameClass) {
  auto source = PatternBitmap(TPixelFormat::pf8bit, 5, 3);
  TPicture a;
  a.SetGraphic(source.get());
  ASSERT_NE(a.Graphic(), source.get());
  EXPECT_TRUE(SameImage(*source, a.Bitmap()));

  TSpecialBitmap special;
  special.Assign(*source);
  TPicture b;
  b.SetGraphic(&special);
  EXPECT_NE(dynamic_cast<TSpecialBitmap*>(b.Graphic()), nullptr);

  TPicture c;
  c.Assign(a);
  EXPECT_TRUE(SameImage(*source, c.Bitmap()));
  // Drawing must reach c alone: if a and c still shared pixels at this point, the check of a would
  // see the changed corner.
  c.Bitmap().Canvas().SetPixel(0, 0, RGBColor(1, 2, 3));
  EXPECT_TRUE(SameImage(*source, a.Bitmap())) << "a copy drawn into leaves the original alone";

  // The cast selects the overload that copies from a pointer; null there empties the picture.
  c.SetGraphic(static_cast<const TGraphic*>(nullptr));
  EXPECT_EQ(c.Graphic(), nullptr);
}

TEST(Picture, ChangesOfTheHeldGraphicFireThePicturesOnChange) {
  TPicture picture;
  std::vector<TObject*> senders;
  picture.OnChange = [&](TObject* sender) { senders.push_back(sender); };
  TBitmap& bitmap = picture.Bitmap();  // a new graphic: one change
  bitmap.SetSize(4, 4);
  bitmap.Canvas().FillRect({0, 0, 2, 2}, RGBColor(255, 0, 0));
  // This bitmap is not held by the picture, so its SetSize adds nothing to the count. The four
  // changes are the new graphic, SetSize, FillRect and Draw.
  TBitmap other;
  other.SetSize(2, 2);
  bitmap.Canvas().Draw(1, 1, other);
  ASSERT_EQ(senders.size(), 4u);
  for (TObject* sender : senders) EXPECT_EQ(sender, &picture);

  // A holder that must not repaint takes the event over.
  int takenOver = 0;
  picture.OnChange = [&](TObject*) { ++takenOver; };
  bitmap.Canvas().Draw(0, 0, other);
  EXPECT_EQ(takenOver, 1);
  EXPECT_EQ(senders.size(), 4u);
}

TEST(Picture, ProgressOfTheHeldGraphicIsPassedOn) {
  TPicture picture;
  auto note = std::make_unique<TNote>();
  TNote* held = note.get();
  picture.SetGraphic(std::move(note));
  std::vector<std::string> messages;
  picture.OnProgress = [&](TObject* sender, TProgressStage stage, std::uint8_t percent, bool, const TRect&,
                           const std::string& message) {
    // Progress names the graphic as its sender, while OnChange above names the picture. The checks
    // in here run only if the handler is called, which the comparison of the messages at the end
    // makes sure of.
    EXPECT_EQ(sender, held);
    EXPECT_EQ(stage, TProgressStage::psRunning);
    EXPECT_EQ(percent, 50);
    messages.push_back(message);
  };
  held->Report("Working");
  EXPECT_EQ(messages, std::vector<std::string>{"Working"});
}

TEST(Picture, BitmapsAreRegisteredAndFoundByExtensionInAnyCase) {
  const TFileFormat* bmp = TPicture::FindFileFormat("BMP");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Extension, "bmp");
  EXPECT_EQ(bmp->Description, "Bitmaps");
  EXPECT_EQ(bmp->GraphicClass, std::type_index(typeid(TBitmap)));
  EXPECT_EQ(TPicture::FindFileFormat("note"), nullptr);
}

TEST(Picture, LoadsAndSavesFilesThroughTheRegisteredClasses) {
  TempDir dir;
  auto source = PatternBitmap(TPixelFormat::pf4bit, 3, 3);
  TPicture picture;
  picture.SetGraphic(source.get());
  // The upper-case extension takes the lookup in any case through both saving and loading.
  std::string bmpName = (dir / "frame.BMP").string();
  picture.SaveToFile(bmpName);

  TPicture loaded;
  int changes = 0;
  loaded.OnChange = [&](TObject*) { ++changes; };
  loaded.LoadFromFile(bmpName);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(SameImage(*source, loaded.Bitmap()));

  // No class is registered for this extension yet. The message shows it with its dot, though
  // FindFileFormat is asked without one.
  WriteFileBytes(dir / "a.note", {'x'});
  try {
    loaded.LoadFromFile((dir / "a.note").string());
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.note)");
  }
  EXPECT_TRUE(SameImage(*source, loaded.Bitmap())) << "a failed load keeps the picture";

  {
    // Registered while it lives, so that a failed assertion leaves no class behind.
    const TGraphicClassRegistration<TNote> notes({"Note"}, "Notes");
    // Registered as "Note" and found as "note": case does not count on the registering side
    // either.
    ASSERT_NE(TPicture::FindFileFormat("note"), nullptr);
    loaded.LoadFromFile((dir / "a.note").string());
    ASSERT_NE(dynamic_cast<TNote*>(loaded.Graphic()), nullptr);
    EXPECT_EQ(dynamic_cast<TNote*>(loaded.Graphic())->FText, "x");
    loaded.SaveToFile((dir / "b.bmp").string());  // the held graphic writes, whatever the name
    EXPECT_EQ(ReadFileBytes(dir / "b.bmp"), std::vector<std::uint8_t>{'x'});
  }
  EXPECT_EQ(TPicture::FindFileFormat("note"), nullptr);
  EXPECT_NE(TPicture::FindFileFormat("bmp"), nullptr);
}

TEST(Picture, AFailedLoadKeepsWhatThePictureHeld) {
  TempDir dir;
  // The extension and the first two letters are those of a bitmap, so the class is found and the
  // load fails while reading the content. The missing file below fails earlier, on opening, with
  // another exception.
  WriteFileBytes(dir / "bad.bmp", {'B', 'M', 1, 2, 3});
  auto source = PatternBitmap(TPixelFormat::pf24bit, 2, 2);
  TPicture picture;
  picture.SetGraphic(source.get());
  EXPECT_THROW(picture.LoadFromFile((dir / "bad.bmp").string()), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile((dir / "missing.bmp").string()), EFOpenError);
  EXPECT_TRUE(SameImage(*source, picture.Bitmap()));
}

}  // namespace
