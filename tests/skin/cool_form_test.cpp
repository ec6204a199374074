/*
 * Checks a TCoolForm on a form: that it covers the form, cuts the window to the rectangles in its
 * Mask2 data, and moves the window while the left button is held. The fixture puts the skin on the
 * form, loads picture and shape, then shows the form, so each TEST_F starts at the same position.
 * Results are read back from a grab of the form, the widget's mask and the form's position.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/core/resources.h"
#include "platform/core/shape_record.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/skin/skin_resources.h"
#include "platform/ui/forms.h"
#include "resources/asset_names.h"
#include "tests/support/ui_support.h"

namespace {

QRegion RegionOf(const TWindowShape& shape) {
  QRegion region;
  // QRegion unites what is added, so the result does not depend on the order of the rectangles in
  // the record.
  for (const TRect& r : shape.Rects) region += QRect(r.Left, r.Top, r.Width(), r.Height());
  return region;
}

struct CoolFormTest : ::testing::Test {
  CoolFormTest() {
    form->SetBounds(100, 100, 746, 548);
    form->SetColor(RGBColor(0, 200, 0));
    skin = new TCoolForm(form.get());
    LoadSkinResources(*skin, assets::kMainSkin, assets::kMainShape);
    ShowExposed(*form);
  }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TCoolForm* skin;
};

TEST_F(CoolFormTest, SitsOnItsFormAtNaturalSize) {
  ASSERT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(form->Controls(0), skin);
  EXPECT_EQ(skin->BoundsRect(), (TRect{0, 0, 746, 548}));
  const QImage shown = GrabForm(*form);
  TBitmap& picture = skin->Picture().Bitmap();
  // The points at x 741 and 743 bracket the picture's right edge: the first still shows the
  // picture, the second the form's own green.
  for (auto [x, y] : {std::pair{100, 30}, {741, 300}, {400, 547}, {700, 20}})
    EXPECT_EQ(ColorAt(shown, x, y), picture.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(ColorAt(shown, 743, 300), RGBColor(0, 200, 0)) << "the picture is not stretched";

  form->SetWidth(800);
  EXPECT_EQ(skin->BoundsRect(), (TRect{0, 0, 800, 548}));
}

TEST_F(CoolFormTest, ShapesTheWindowFromMask2) {
  const TWindowShape shape = ReadShapeRecord(FindResource(assets::kMainShape));
  const QRegion mask = form->Widget()->mask();
  EXPECT_EQ(mask, RegionOf(shape));
  EXPECT_EQ(mask.rectCount(), 105);
  EXPECT_EQ(mask.boundingRect(), QRect(1, 0, 739, 538));
  EXPECT_EQ(skin->Mask2().size(), 1716u);

  // The new shape replaces the old one; a union would keep the bounding box at least 739 wide.
  skin->SetMask2(FindResource(assets::kCreditsShape));
  EXPECT_EQ(form->Widget()->mask().rectCount(), 65);
  EXPECT_EQ(form->Widget()->mask().boundingRect(), QRect(4, 7, 294, 391));
}

TEST_F(CoolFormTest, BrokenMask2IsRefusedAndChangesNothing) {
  const QRegion before = form->Widget()->mask();
  std::vector<std::uint8_t> broken(skin->Mask2());
  broken[12] = 7;  // rectangle count
  EXPECT_THROW(skin->SetMask2(broken), EInvalidGraphic);
  EXPECT_EQ(form->Widget()->mask(), before);
  EXPECT_EQ(skin->Mask2().size(), 1716u);

  const std::uint8_t none[] = {0, 0, 0, 0};
  skin->SetMask2(none);
  // QWidget::mask() is also empty when no mask is set, so empty here means an unshaped window, not
  // a hidden one.
  EXPECT_TRUE(form->Widget()->mask().isEmpty()) << "a byte count of 0 leaves the window rectangular";
}

TEST(CoolForm, ShapesAFormItIsPutOnLater) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 302, 410);
  auto* skin = new TCoolForm(nullptr);
  skin->SetMask2(FindResource(assets::kCreditsShape));
  skin->SetParent(form.get());
  // SetParent alone leaves the window unshaped; the stored Mask2 is applied in Loaded.
  EXPECT_TRUE(form->Widget()->mask().isEmpty());
  skin->Loaded();
  EXPECT_EQ(form->Widget()->mask().rectCount(), 65);
  delete skin;
}

TEST_F(CoolFormTest, DrawingIntoThePictureDoesNotRepaint) {
  // The condition never holds, so this uses its whole allowance and lets paints left from showing
  // the form finish before counting starts.
  ProcessUntil([] { return false; }, 50);
  {
    TPaintCounter paints(form->Widget());
    skin->Picture().Bitmap().Canvas().FillRect({79, 45, 719, 525}, RGBColor(255, 0, 0));
    ProcessUntil([] { return false; }, 50);
    EXPECT_EQ(paints.count, 0);
  }
  // What was drawn shows at the next paint.
  EXPECT_EQ(ColorAt(GrabForm(*form), 300, 300), RGBColor(255, 0, 0));
}

TEST_F(CoolFormTest, LeftPressOnTheSkinMovesTheWindow) {
  // Both values expect the same moves: SetDraggable(false) does not stop a left press from moving
  // the window.
  for (bool draggable : {true, false}) {
    SCOPED_TRACE(draggable);
    skin->SetDraggable(draggable);
    form->SetLeft(100);
    form->SetTop(100);
    SendPress(*form, 200, 200);  // screen 300, 300
    EXPECT_TRUE(skin->Following());
    SendMove(*form, 230, 215);  // screen 330, 315
    EXPECT_EQ(form->Left(), 130);
    EXPECT_EQ(form->Top(), 115);
    SendMove(*form, 210, 190);  // screen 340, 305 with the window moved
    // The window follows the screen distance from the press: 340 - 300 = 40 and 305 - 300 = 5, so
    // 100, 100 becomes 140, 105.
    EXPECT_EQ(form->Left(), 140);
    EXPECT_EQ(form->Top(), 105);
    SendRelease(*form, 210, 190);
    EXPECT_FALSE(skin->Following());
    SendMove(*form, 100, 100, Qt::NoButton);
    EXPECT_EQ(form->Left(), 140);
  }
  SendPress(*form, 200, 200, Qt::RightButton);
  EXPECT_FALSE(skin->Following());
  SendRelease(*form, 200, 200, Qt::RightButton);
}

TEST_F(CoolFormTest, PressOnADisabledButtonDragsButNotOnAnEnabledOne) {
  auto* button = new TCoolButton(form.get());
  button->SetBounds(45, 428, 25, 25);
  LoadGlyphResource(*button, assets::kGlyphManual);
  button->SetParent(form.get());
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };

  SendPress(*form, 50, 440);
  EXPECT_FALSE(skin->Following());
  SendRelease(*form, 50, 440);
  EXPECT_EQ(clicks, 1);

  button->SetEnabled(false);
  // Disabled, the button lets the press through to the skin, and the move by 10 takes the form
  // from 100 to 110.
  SendPress(*form, 50, 440);
  EXPECT_TRUE(skin->Following());
  SendMove(*form, 60, 450);
  EXPECT_EQ(form->Left(), 110);
  SendRelease(*form, 60, 450);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
