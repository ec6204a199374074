/*
 * Tests how a form paints its controls, routes mouse input, hints and pointers to them, and
 * handles its own size and lifetime. Most tests share a fixture with two overlapping controls that
 * write what reaches them into one log, so a single list shows both who got an event and in which
 * order. Events are sent straight to the form's widget in client coordinates, and the log holds
 * them in the control's own coordinates. Tests that check several steps clear the log in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QHelpEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QToolTip>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/screen.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/ui_support.h"

namespace {

// A control that fills itself with one colour and logs what reaches it.
class TProbe : public TControl {
 public:
  // The handlers log as "event", the overridden method as "own", so the log tells the two routes
  // apart. FLog is a reference: probes given the same list write into it in the order they are
  // reached.
  TProbe(TComponent* owner, std::vector<std::string>& log, std::string name, TColor color)
      : TControl(owner), FLog(log), FName(std::move(name)), FColor(color) {
    OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      Note("event down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
      Note("event move " + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      Note("event up " + std::to_string(x) + "," + std::to_string(y));
    };
    OnClick = [this](TObject*) { Note("click"); };
    OnDblClick = [this](TObject*) { Note("double click"); };
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    // Logged before the inherited method, which fires OnMouseDown, so "own down" comes before
    // "event down".
    Note("own down");
    TControl::MouseDown(b, s, x, y);
  }
  void Paint(QPainter& painter, const TRect&) override {
    // The painter's origin is the control's top left corner, so the fill starts at 0,0 wherever
    // the control stands.
    painter.fillRect(0, 0, Width(), Height(), QColor(RedOf(FColor), GreenOf(FColor), BlueOf(FColor)));
  }
  // True for any rectangle because Paint fills the whole control with an opaque colour.
  bool CoversRect(const TRect&) const override { return true; }

 private:
  void Note(const std::string& what) { FLog.push_back(FName + ": " + what); }
  std::vector<std::string>& FLog;
  std::string FName;
  TColor FColor;
};

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);

// `lower` covers x 10 to 109 and y 10 to 59, `upper` x 60 to 159 and y 20 to 69, so they overlap
// from 60,20 to 109,59. The coordinates in the tests are picked from these areas. The form owns
// both controls, which is why nothing here deletes them.
struct FormFixture : ::testing::Test {
  FormFixture() {
    form->SetBounds(0, 0, 200, 100);
    form->SetColor(RGBColor(0, 255, 0));
    lower = new TProbe(form.get(), log, "lower", kRed);
    lower->SetBounds(10, 10, 100, 50);
    lower->SetParent(form.get());
    upper = new TProbe(form.get(), log, "upper", kBlue);
    upper->SetBounds(60, 20, 100, 50);
    upper->SetParent(form.get());
    form->Show();
  }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  std::vector<std::string> log;
  TProbe* lower;
  TProbe* upper;
};

TEST_F(FormFixture, PaintsControlsInZOrderOverTheFormColour) {
  QImage image = GrabForm(*form);
  EXPECT_EQ(ColorAt(image, 5, 5), RGBColor(0, 255, 0));
  EXPECT_EQ(ColorAt(image, 20, 20), kRed);
  EXPECT_EQ(ColorAt(image, 70, 30), kBlue);  // overlap: the later control
  // The last pixel of `upper`: 60 + 100 - 1 and 20 + 50 - 1. One further each way is the form
  // again.
  EXPECT_EQ(ColorAt(image, 159, 69), kBlue);
  EXPECT_EQ(ColorAt(image, 160, 70), RGBColor(0, 255, 0));
  upper->Hide();
  image = GrabForm(*form);
  // In the overlap, hiding `upper` uncovers `lower`; at 150,30 it uncovers the form.
  EXPECT_EQ(ColorAt(image, 70, 30), kRed);
  EXPECT_EQ(ColorAt(image, 150, 30), RGBColor(0, 255, 0));
}

TEST_F(FormFixture, ChildrenInOrderReachableByIndex) {
  ASSERT_EQ(form->ControlCount(), 2);
  EXPECT_EQ(form->Controls(0), lower);
  EXPECT_EQ(form->Controls(1), upper);
  EXPECT_THROW(form->Controls(2), EListError);
  EXPECT_THROW(form->Controls(-1), EListError);
  // Added at run time: on top of the others.
  auto* late = new TProbe(form.get(), log, "late", RGBColor(1, 2, 3));
  late->SetBounds(0, 0, 20, 20);
  form->InsertControl(late);
  EXPECT_EQ(form->Controls(2), late);
  // 15,15 lies in both `late` and `lower`, so the colour shows which is on top.
  EXPECT_EQ(ColorAt(GrabForm(*form), 15, 15), RGBColor(1, 2, 3));
  delete late;  // leaves the list
  EXPECT_EQ(form->ControlCount(), 2);
  EXPECT_EQ(ColorAt(GrabForm(*form), 15, 15), kRed);
}

TEST_F(FormFixture, InputGoesToTheTopmostVisibleEnabledControl) {
  // 70,30 less the origin of `upper`, 60,20, gives 10,10. The click is logged before the button-up
  // event.
  SendClick(*form, 70, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"upper: own down", "upper: event down 0 10,10", "upper: click",
                                           "upper: event up 10,10"}));
  log.clear();
  // A disabled control is passed over and the one beneath gets the press, at 70 - 10, 30 - 10. The
  // right button is number 1 and makes no click.
  upper->SetEnabled(false);
  SendPress(*form, 70, 30, Qt::RightButton);
  SendRelease(*form, 70, 30, Qt::RightButton);
  EXPECT_EQ(log, (std::vector<std::string>{"lower: own down", "lower: event down 1 60,20", "lower: event up 60,20"}));
  log.clear();
  // `lower` ends at x 109, so nothing enabled lies under this point.
  SendClick(*form, 150, 30);  // over the disabled control only
  SendClick(*form, 5, 5);     // over no control
  EXPECT_TRUE(log.empty());
}

TEST_F(FormFixture, LeftButtonIsCapturedByTheControlPressed) {
  SendPress(*form, 20, 20);
  EXPECT_EQ(form->CaptureControl(), lower);
  // Seen from `lower`, whose origin is 10,10, this is 60,20.
  SendMove(*form, 70, 30);   // over the upper control, still the lower one's
  // Becomes -15,190: a captured move is neither clipped to the control nor to the window.
  SendMove(*form, -5, 200);  // outside the window: coordinates unchanged
  // Still inside `lower`, though `upper` covers it there, so it counts as a click.
  SendRelease(*form, 70, 30);
  EXPECT_EQ(form->CaptureControl(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"lower: own down", "lower: event down 0 10,10", "lower: event move 60,20",
                                           "lower: event move -15,190", "lower: click", "lower: event up 60,20"}));
  log.clear();
  // Released outside the control: no click. Other buttons are not captured.
  SendPress(*form, 20, 20);
  // Lies outside `lower`, which still gets the release, at -5,-5.
  SendRelease(*form, 5, 5);
  SendPress(*form, 20, 20, Qt::RightButton);
  // With no capture the move goes to the control under the pointer, `upper`.
  SendMove(*form, 70, 30, Qt::RightButton);
  EXPECT_EQ(log, (std::vector<std::string>{"lower: own down", "lower: event down 0 10,10", "lower: event up -5,-5",
                                           "lower: own down", "lower: event down 1 10,10", "upper: event move 10,10"}));
}

// The second press of a double click is a press, then the double click; only
// the left button's count, and only on the control that took the press.
TEST_F(FormFixture, TheSecondPressOfADoubleClickIsAPressThenADoubleClick) {
  SendDoubleClick(*form, 20, 20);
  // The first four entries are a plain click. The second press logs down and then the double
  // click, and its release makes a click again.
  EXPECT_EQ(log, (std::vector<std::string>{"lower: own down", "lower: event down 0 10,10", "lower: click",
                                           "lower: event up 10,10", "lower: own down", "lower: event down 0 10,10",
                                           "lower: double click", "lower: click", "lower: event up 10,10"}));
  log.clear();
  SendDoubleClick(*form, 20, 20, Qt::RightButton);
  EXPECT_EQ(std::count(log.begin(), log.end(), "lower: double click"), 0);
  log.clear();
  // A press handler that hides its control: no double click reaches it.
  lower->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { lower->SetVisible(false); };
  SendDoubleClick(*form, 20, 20);
  EXPECT_EQ(std::count(log.begin(), log.end(), "lower: double click"), 0);
}

// A touchpad pinch reaches the form as the zoom's growth about the point
// between the fingers; other gestures do not.
TEST_F(FormFixture, ATouchpadPinchIsAZoomAboutTheFingers) {
  std::vector<std::pair<double, TPoint>> zooms;
  form->OnZoomGesture = [&](TObject*, double factor, TPoint at) { zooms.push_back({factor, at}); };
  // The factor is 1 plus the gesture's value: 0.25 gives 1.25 and -0.2 gives 0.8. The rotation
  // must leave no entry, hence two zooms from three gestures.
  for (const auto& [type, value] : {std::pair{Qt::ZoomNativeGesture, 0.25}, std::pair{Qt::ZoomNativeGesture, -0.2},
                                    std::pair{Qt::RotateNativeGesture, 15.0}}) {
    QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(30, 40), QPointF(30, 40),
                                QPointF(30, 40), value, QPointF());
    QApplication::sendEvent(form->Widget(), &gesture);
  }
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_DOUBLE_EQ(zooms[0].first, 1.25);
  EXPECT_DOUBLE_EQ(zooms[1].first, 0.8);
  EXPECT_EQ(zooms[0].second, (TPoint{30, 40}));
}

TEST_F(FormFixture, ACaptureWhoseReleaseWasLostEnds) {
  SendPress(*form, 20, 20);  // the release never comes
  // Without giving up the old capture, this press would go to `lower`.
  SendPress(*form, 70, 30);  // the next left press goes where it is
  EXPECT_EQ(form->CaptureControl(), upper);
  SendMove(*form, 20, 20, Qt::NoButton);  // moving with no button held ends it too
  EXPECT_EQ(form->CaptureControl(), nullptr);
  // The move that ends the capture goes to the control under it: 20,20 is 10,10 in `lower`.
  EXPECT_EQ(log.back(), "lower: event move 10,10");
}

TEST_F(FormFixture, HintOfTheControlUnderThePointer) {
  upper->SetHint("Cerrar");
  lower->SetHint("Abajo");
  lower->SetShowHint(true);
  TRect area;
  // The topmost control decides alone: `upper` has its hint off, and that of `lower` beneath is
  // not shown instead.
  EXPECT_EQ(form->HintAt(70, 30, area), "");  // ShowHint off
  upper->SetShowHint(true);
  EXPECT_EQ(form->HintAt(70, 30, area), "Cerrar");
  // The area handed back is the whole control's, in the form's coordinates.
  EXPECT_EQ(area, upper->BoundsRect());
  upper->SetEnabled(false);  // disabled controls still show their hint
  EXPECT_EQ(form->HintAt(70, 30, area), "Cerrar");
  EXPECT_EQ(form->HintAt(20, 20, area), "Abajo");
  EXPECT_EQ(form->HintAt(5, 5, area), "");
}

TEST_F(FormFixture, TheWindowShowsTheHintAsATooltip) {
  upper->SetHint("Cerrar");
  upper->SetShowHint(true);
  QWidget* w = form->Widget();
  // Sent by hand, so the test need not wait for Qt's own hover delay.
  QHelpEvent over(QEvent::ToolTip, QPoint(70, 30), w->mapToGlobal(QPoint(70, 30)));
  QApplication::sendEvent(w, &over);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Cerrar");
  QHelpEvent elsewhere(QEvent::ToolTip, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(w, &elsewhere);
  // Qt may hide a tooltip a little later, so its going is waited for.
  EXPECT_TRUE(ProcessUntil([] { return !QToolTip::isVisible(); }));  // no hint there: it goes
}

TEST_F(FormFixture, PointerFollowsTheCursorTable) {
  // Registered under an index first, as controls name their pointer by number.
  Screen->SetCursors(7, std::make_shared<const QCursor>(Qt::CrossCursor));
  upper->SetCursor(7);
  lower->SetCursor(crNone);
  // No button is held, so the pointer is that of the control under the mouse.
  SendMove(*form, 70, 30, Qt::NoButton);
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::CrossCursor);
  SendMove(*form, 20, 20, Qt::NoButton);
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::BlankCursor);
  // The mouse still rests on `lower` from the move before, so the change must show without another
  // move.
  lower->SetCursor(crDefault);  // takes effect at once
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::ArrowCursor);
  // While captured, the pressed control's pointer stays.
  SendPress(*form, 70, 30);
  // Over `lower` now, but `upper` took the press and keeps its cross.
  SendMove(*form, 20, 20);
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::CrossCursor);
  // Ends the capture, so the pointer under the mouse, the arrow of `lower`, returns without a
  // move.
  SendRelease(*form, 20, 20);
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::ArrowCursor);
  // Clears the entry, as the table is shared with the other tests.
  Screen->SetCursors(7, nullptr);
}

TEST_F(FormFixture, ExceptionFromAHandlerIsReportedAndInputGoesOn) {
  RecordingDialogs dialogs;
  SetApplicationTitle("Orvanta 360");
  upper->OnClick = [](TObject*) { throw EReadError("Stream read error"); };
  SendClick(*form, 70, 30);
  // The same click again shows that input still works after the first exception.
  SendClick(*form, 70, 30);
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Error);
  EXPECT_EQ(dialogs.Shown[0].Text, "Stream read error.");
  EXPECT_EQ(dialogs.Shown[0].Caption, "Orvanta 360");
  // The capture ends with the release even though the click handler threw.
  EXPECT_EQ(form->CaptureControl(), nullptr);
}

TEST_F(FormFixture, AlignedControlFollowsTheClientSize) {
  lower->SetAlign(TAlign::alClient);
  // Takes up the whole client area at once, replacing the bounds set in the fixture.
  EXPECT_EQ(lower->BoundsRect(), (TRect{0, 0, 200, 100}));
  form->SetBounds(5, 6, 300, 150);
  // Only the size matters: moving the form to 5,6 leaves the control at 0,0.
  EXPECT_EQ(lower->BoundsRect(), (TRect{0, 0, 300, 150}));
  EXPECT_EQ(form->Left(), 5);
  EXPECT_EQ(form->Top(), 6);
}

TEST_F(FormFixture, TheSizeGivenIsTheOnlyOneAndMaximisingOrFullScreenIsUndone) {
  QWidget* window = form->Widget();
  // Equal least and greatest sizes leave the window manager no other size to give, and both must
  // move along with SetBounds.
  EXPECT_EQ(window->minimumSize(), QSize(200, 100)) << "the window manager's least size";
  EXPECT_EQ(window->maximumSize(), QSize(200, 100)) << "and its greatest";
  form->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(window->maximumSize(), QSize(300, 150));
  for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    SCOPED_TRACE(int(state));
    window->setWindowState(state);
    // Lets the change of state be delivered and undone before it is checked.
    QApplication::processEvents();
    EXPECT_FALSE(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    EXPECT_EQ(window->size(), QSize(300, 150));
  }
}

// The handlers are set in the constructor, so they are in place before MakeForm returns. The
// control is left to the form to free, and the log must hold exactly one creation.
TEST(FormLifetime, CreateAndDestroyEventsAndOwnedControls) {
  std::vector<std::string> log;
  struct TLoggingForm : TForm {
    explicit TLoggingForm(std::vector<std::string>& log) : TForm(nullptr) {
      OnCreate = [&log](TObject*) { log.push_back("create"); };
      // Logs the count to show that the control is still there when OnDestroy runs.
      OnDestroy = [this, &log](TObject*) { log.push_back("destroy with " + std::to_string(ControlCount())); };
    }
  };
  auto* form = MakeForm<TLoggingForm>(log);
  auto* control = new TControl(form);
  control->SetParent(form);
  // Called again by hand, this must not log a second "create".
  form->AfterConstruction();  // once only
  delete form;                // frees the control it owns after OnDestroy
  EXPECT_EQ(log, (std::vector<std::string>{"create", "destroy with 1"}));
}

}  // namespace
