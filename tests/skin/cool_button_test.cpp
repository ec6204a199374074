/*
 * Drives a button drawn from a strip of cells by sending mouse events to a real form, then checks
 * its state, its click count and the colours grabbed from the form. Every cell of the painted
 * strip has its own face and key colour, so one sampled pixel tells which cell was drawn and
 * whether a key pixel let the form show through. The fixture puts the button at (20, 20): events
 * use the form's coordinates, while Shown takes the button's own. Tests without the fixture cover
 * how the number of cells is worked out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "platform/core/bitmap.h"
#include "platform/core/canvas.h"
#include "platform/skin/cool_button.h"
#include "platform/ui/forms.h"
#include "tests/support/ui_support.h"

namespace {

constexpr TColor kBack = RGBColor(0, 200, 0);
// In the order of the strip's cells: normal, disabled, pressed, pointer over. This is not the
// order in which a click passes through them.
constexpr TColor kFaces[4] = {RGBColor(200, 0, 0), RGBColor(90, 90, 90), RGBColor(0, 0, 200), RGBColor(250, 250, 0)};
// Each cell has its own transparent colour, taken from its bottom-left pixel.
constexpr TColor kKeys[4] = {RGBColor(255, 0, 255), RGBColor(1, 2, 3), RGBColor(0, 255, 255), RGBColor(9, 9, 9)};

// A strip of `cells` cells of width x height, each its face colour with the
// bottom-left pixel and the centre pixel in its key colour.
std::unique_ptr<TBitmap> Strip(int width, int height, int cells = 4) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(TPixelFormat::pf24bit);
  b->SetSize(width, height);
  const int cell = width / cells;
  for (int i = 0; i < cells; ++i) {
    // The face is filled first, as it would otherwise cover the two key pixels. In a 25 x 25 cell
    // those are at (0, 24) and (12, 12).
    b->Canvas().FillRect({i * cell, 0, (i + 1) * cell, height}, kFaces[i]);
    b->Canvas().SetPixel(i * cell, height - 1, kKeys[i]);
    b->Canvas().SetPixel(i * cell + cell / 2, height / 2, kKeys[i]);
  }
  return b;
}

struct CoolButtonTest : ::testing::Test {
  CoolButtonTest() {
    form->SetBounds(0, 0, 120, 80);
    form->SetColor(kBack);
    button = new TCoolButton(form.get());
    button->SetBounds(20, 20, 25, 25);
    button->SetGlyph(*Strip(100, 25));
    button->SetParent(form.get());
    button->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, button);
      ++clicks;
    };
    ShowExposed(*form);
  }
  // The colour the button shows at a point of its own.
  TColor Shown(int x = 3, int y = 3) { return ColorAt(GrabForm(*form), 20 + x, 20 + y); }

  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TCoolButton* button;
  int clicks = 0;
};

TEST(CoolButton, NumGlyphsFollowsTheStripsRatio) {
  struct Case {
    int width, height, before, after;
  };
  // A width that is a whole multiple of the height, from 1 to 4 times, sets the count. Otherwise
  // the earlier count stays: 496 / 27 is not whole, 125 / 25 = 5 is too many, and an empty strip
  // has no ratio.
  const Case cases[] = {{100, 25, 1, 4}, {75, 25, 4, 3},  {50, 25, 4, 2},  {25, 25, 4, 1},
                        {496, 27, 4, 4}, {496, 27, 2, 2}, {125, 25, 3, 3}, {0, 0, 2, 2}};
  for (const Case& c : cases) {
    TCoolButton button(nullptr);
    EXPECT_EQ(button.NumGlyphs(), 4);
    button.SetNumGlyphs(c.before);
    TBitmap strip;
    strip.SetSize(c.width, c.height);
    button.SetGlyph(strip);
    EXPECT_EQ(button.NumGlyphs(), c.after) << c.width << "x" << c.height;
  }
  TCoolButton button(nullptr);
  // Counts outside 1 to 4 are ignored, so the initial 4 remains.
  for (int bad : {0, 5, -1}) {
    button.SetNumGlyphs(bad);
    EXPECT_EQ(button.NumGlyphs(), 4);
  }
}

TEST_F(CoolButtonTest, DrawsTheCellOfEachState) {
  EXPECT_EQ(button->State(), TCoolButtonState::Normal);
  EXPECT_EQ(Shown(), kFaces[0]);

  SendMove(*form, 30, 30, Qt::NoButton);
  EXPECT_EQ(button->State(), TCoolButtonState::Over);
  EXPECT_EQ(Shown(), kFaces[3]);

  SendPress(*form, 30, 30);
  EXPECT_EQ(button->State(), TCoolButtonState::Pressed);
  EXPECT_EQ(Shown(), kFaces[2]);

  // Leaving with the button held shows the normal cell but does not end the press: coming back
  // shows pressed again, and a release there still clicks.
  SendMove(*form, 100, 70);  // held, pointer off the button
  EXPECT_EQ(button->State(), TCoolButtonState::Normal);
  SendMove(*form, 25, 25);  // and back
  EXPECT_EQ(button->State(), TCoolButtonState::Pressed);

  SendRelease(*form, 25, 25);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->State(), TCoolButtonState::Over);

  button->SetEnabled(false);
  EXPECT_EQ(button->State(), TCoolButtonState::Disabled);
  EXPECT_EQ(Shown(), kFaces[1]);
  // Enabling gives the normal cell even though the pointer was last over the button; it takes
  // another move to show the over cell.
  button->SetEnabled(true);
  EXPECT_EQ(Shown(), kFaces[0]);
  SendMove(*form, 31, 31, Qt::NoButton);
  EXPECT_EQ(Shown(), kFaces[3]);

  SendMove(*form, 100, 70, Qt::NoButton);
  EXPECT_EQ(Shown(), kFaces[0]);
}

TEST_F(CoolButtonTest, EachCellsBottomLeftColourShowsWhatIsUnder) {
  for (bool enabled : {true, false}) {
    button->SetEnabled(enabled);
    const QImage shown = GrabForm(*form);
    EXPECT_EQ(ColorAt(shown, 20, 20 + 24), kBack);
    EXPECT_EQ(ColorAt(shown, 20 + 12, 20 + 12), kBack);
    // The pixel beside the key pixel keeps its face colour, so only pixels of the key colour are
    // left out, in the disabled cell too.
    EXPECT_EQ(ColorAt(shown, 20 + 1, 20 + 24), enabled ? kFaces[0] : kFaces[1]);
  }
}

TEST_F(CoolButtonTest, ClicksOnReleaseOverAnEnabledButtonOnly) {
  SendPress(*form, 30, 30);
  SendRelease(*form, 100, 70);
  EXPECT_EQ(clicks, 0) << "released elsewhere";

  SendPress(*form, 30, 30, Qt::RightButton);
  SendRelease(*form, 30, 30, Qt::RightButton);
  EXPECT_EQ(clicks, 0) << "right button";

  button->SetEnabled(false);
  SendClick(*form, 30, 30);
  EXPECT_EQ(clicks, 0) << "disabled";

  button->Click();  // from code, whatever the state
  EXPECT_EQ(clicks, 1);
  button->SetEnabled(true);
  SendClick(*form, 30, 30);
  EXPECT_EQ(clicks, 2);
}

TEST_F(CoolButtonTest, FewerCellsFallBackToTheFirst) {
  // A strip as wide as it is high counts as one cell, and every state must then draw that cell and
  // not read past it.
  button->SetGlyph(*Strip(25, 25, 1));
  ASSERT_EQ(button->NumGlyphs(), 1);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(), kFaces[0]);
  button->SetEnabled(true);
  SendPress(*form, 30, 30);
  EXPECT_EQ(Shown(), kFaces[0]);
  SendRelease(*form, 30, 30);

  // A wide strip keeps four cells, each the strip's width over four.
  button->SetBounds(20, 20, 31, 7);
  // The count is 1 after the square strip and has to be set again: 124 / 7 is not whole, so
  // SetGlyph keeps what it finds.
  button->SetNumGlyphs(4);
  button->SetGlyph(*Strip(124, 7));
  ASSERT_EQ(button->NumGlyphs(), 4);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(1, 1), kFaces[1]);
  // Column 30 is the last of a cell 31 wide, so a cell cut too wide or shifted right would show
  // another colour here.
  EXPECT_EQ(Shown(30, 1), kFaces[1]);
}

TEST_F(CoolButtonTest, ChangingEnabledRepaintsAtOnce) {
  TPaintCounter paints(form->Widget());
  button->SetEnabled(false);
  // The count is read with no event processing in between, so the repaint must happen inside
  // SetEnabled itself.
  EXPECT_EQ(paints.count, 1);
  button->SetEnabled(false);
  EXPECT_EQ(paints.count, 1) << "no change, no paint";
  button->SetEnabled(true);
  EXPECT_EQ(paints.count, 2);
}

TEST_F(CoolButtonTest, HintShowsWhenAsked) {
  button->SetHint("Cerrar");
  TRect area;
  EXPECT_EQ(form->HintAt(30, 30, area), "");
  button->SetShowHint(true);
  EXPECT_EQ(form->HintAt(30, 30, area), "Cerrar");
  // The area is the button's rectangle in the form's coordinates: 20 + 25 = 45 on both axes.
  EXPECT_EQ(area, (TRect{20, 20, 45, 45}));
  button->SetEnabled(false);
  EXPECT_EQ(form->HintAt(30, 30, area), "Cerrar") << "a disabled button keeps its hint";
}

}  // namespace
