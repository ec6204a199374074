/*
 * Implements a form as one Qt widget plus a list of windowless controls, kept bottom first. Mouse
 * input goes to the control that has captured it, or else to the topmost one under the point, in
 * that control's own coordinates; painting walks the same list upwards. The capture, pressed and
 * hover pointers own nothing, so ControlChanged must hear of a control that is removed, hidden or
 * disabled before they are used again. A modal showing nests an event loop, which SetModalResult
 * ends.
 */
#include "platform/ui/forms.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"
#include "platform/ui/application.h"
#include "platform/ui/form_widget.h"
#include "platform/ui/screen.h"

TForm::TForm(TComponent* owner) : TComponent(owner), FWidget(std::make_unique<TFormWidget>(*this)) {}

TForm::~TForm() {
  DoDestroy();
  Application->FormDestroying(this);
  // The controls refer back to the form: free them while it is whole.
  DestroyComponents();
  // Controls still listed belong to another owner and outlive the form; they must not keep a
  // pointer to it.
  for (TControl* control : FControls) control->FParent = nullptr;
  FControls.clear();
  // Members are destroyed in reverse order, so FWidget, declared first, would go last, after the
  // fields its events reach. It is therefore freed here.
  FWidget.reset();
}

void TForm::AfterConstruction() {
  if (FCreated) return;
  // Set before the handler runs, so that a call from inside OnCreate does not fire it again.
  FCreated = true;
  if (OnCreate) OnCreate(this);
}

void TForm::DoDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  if (OnDestroy) OnDestroy(this);
}

QWidget* TForm::Widget() const { return FWidget.get(); }

int TForm::Left() const { return FWidget->x(); }
int TForm::Top() const { return FWidget->y(); }
int TForm::Width() const { return FWidget->width(); }
int TForm::Height() const { return FWidget->height(); }
void TForm::SetLeft(int value) { FWidget->move(value, Top()); }
void TForm::SetTop(int value) { FWidget->move(Left(), value); }
// Goes through SetBounds because a plain resize of a fixed form would be held to its old least and
// greatest size.
void TForm::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TForm::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

void TForm::SetBounds(int left, int top, int width, int height) {
  FWidget->move(left, top);
  if (FSizeable) {
    FWidget->resize(std::max(width, 1), std::max(height, 1));
  } else {
    // Fixed: the window manager is told that the least and the greatest size
    // are this one, so it offers no maximising and no resizing.
    FWidget->setFixedSize(std::max(width, 0), std::max(height, 0));
  }
  ClientResized();  // a hidden window hears of its new size only when shown
}

void TForm::ClientResized() {
  for (TControl* control : FControls) control->ParentResized();
}

void TForm::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  FWidget->setWindowTitle(QString::fromStdString(FCaption));
}

void TForm::SetColor(TColor color) {
  FColor = color;
  Invalidate();
}

bool TForm::Visible() const { return FWidget->isVisible(); }

void TForm::SetSizeable(bool value) {
  if (value == FSizeable) return;
  FSizeable = value;
  // Changing the window flags hides the widget, so whether it was shown is noted first and
  // restored at the end.
  const bool shown = FWidget->isVisible();
  FWidget->setWindowFlags(value ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
  if (value) {
    // Lifts the limits that setFixedSize left; without this the frame would be there but the size
    // would not change.
    FWidget->setMinimumSize(1, 1);
    FWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    FWidget->setFixedSize(FWidget->size());
  }
  if (shown) FWidget->show();
}

void TForm::SetFullScreen(bool value) {
  // A repeated call must stop here: it would store the full-screen rectangle as the normal one.
  if (value == FFullScreen) return;
  FFullScreen = value;
  // Without a window manager the state alone changes nothing on screen:
  // the window takes the screen's rectangle itself, and gives it back.
  if (value) {
    FNormalBounds = FWidget->geometry();
    FWidget->showFullScreen();
    if (QScreen* screen = FWidget->screen()) FWidget->setGeometry(screen->geometry());
  } else {
    FWidget->showNormal();
    if (FNormalBounds.isValid()) FWidget->setGeometry(FNormalBounds);
  }
  FWidget->raise();
  FWidget->activateWindow();
}

void TForm::SetVisible(bool value) {
  if (value)
    Show();
  else
    Hide();
}

void TForm::Show() {
  FWidget->show();
  if (QGuiApplication::platformName() != "offscreen") FWidget->raise();  // it has no stacking
  FWidget->activateWindow();
}

void TForm::Hide() { FWidget->hide(); }

void TForm::Close() {
  if (OnClose) OnClose(this);
  // The modal case comes first, so even a main form shown modally only ends that showing; hiding
  // is then left to ShowModal.
  if (FModal) {
    SetModalResult(mrCancel);
  } else if (Application->MainForm() == this) {
    Hide();
    Application->Terminate();
  } else {
    Hide();
  }
}

TModalResult TForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  FModalResult = mrNone;
  FModal = true;
  FWidget->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Undoes the modal state on every way out, an exception from the loop included. It is set up
  // before PushLoop, and PopLoop comes first so that the application lets go of the loop while it
  // still exists.
  auto restore = OnScopeExit([this, &loop] {
    Application->PopLoop(&loop);
    FModalLoop = nullptr;
    Hide();
    FWidget->setWindowModality(Qt::NonModal);
    FModal = false;
  });
  FModalLoop = &loop;
  Application->PushLoop(&loop);
  // A result may be set before exec starts, when quit has no effect; the loop condition then sees
  // it and exec is skipped. It also starts the loop again if exec returns with neither a result
  // nor the application's end.
  Show();
  while (FModalResult == mrNone && !Application->Terminated()) loop.exec();
  // Reached without a result only when the application is ending.
  if (FModalResult == mrNone) FModalResult = mrCancel;
  return FModalResult;
}

void TForm::SetModalResult(TModalResult result) {
  FModalResult = result;
  // Setting mrNone clears the result without ending the loop.
  if (result != mrNone && FModalLoop) FModalLoop->quit();
}

// repaint paints before it returns; update only marks the area, and Qt merges several such
// requests into one paint.
void TForm::Repaint() { FWidget->repaint(); }
void TForm::Invalidate() { FWidget->update(); }

void TForm::RepaintRect(const TRect& rect) {
  if (rect.Width() > 0 && rect.Height() > 0) FWidget->repaint(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TForm::InvalidateRect(const TRect& rect) {
  if (rect.Width() > 0 && rect.Height() > 0) FWidget->update(rect.Left, rect.Top, rect.Width(), rect.Height());
}

TControl* TForm::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FControls[std::size_t(index)];
}

void TForm::InsertControl(TControl* control) {
  if (!control) return;
  // A control already here keeps its place in the z-order; to bring it to the top, remove it
  // first.
  if (control->FParent == this) return;
  if (control->FParent) control->FParent->RemoveControl(control);
  FControls.push_back(control);
  control->FParent = this;
  control->ParentResized();
  control->Invalidate();
}

void TForm::RemoveControl(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  // Comes while the control still has its parent, so that the area it leaves can be painted again.
  control->Invalidate();
  FControls.erase(it);
  control->FParent = nullptr;
  // With FParent cleared, the control counts as gone and the capture, pressed and hover pointers
  // to it are dropped.
  ControlChanged(control);
}

TControl* TForm::ControlAtPos(int x, int y, bool allowDisabled) const {
  // Searches from the top down. HitTest takes local coordinates: the form point (50, 40) on a
  // control at (30, 10) becomes (20, 30). A control that declines the point, or is disabled, lets
  // the search go on to those below.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    if (c->BoundsRect().Contains(x, y) && c->HitTest(x - c->Left(), y - c->Top())) return c;
  }
  return nullptr;
}

void TForm::ControlChanged(TControl* control) {
  bool gone = control->FParent != this || !control->Visible() || !control->Enabled();
  if (!gone) return;
  if (FCaptureControl == control) FCaptureControl = nullptr;
  if (FPressedControl == control) FPressedControl = nullptr;
  if (FHoverControl == control) FHoverControl = nullptr;
  if (control->FParent != this) return;
  UpdateCursor();
}

void TForm::PaintClient(QPainter& painter, const TRect& clip) {
  // Nothing under a control that covers the whole area needs painting.
  std::size_t first = 0;
  bool covered = false;
  // The index is unsigned, so it is tested before it is decremented; an empty list ends at once.
  for (std::size_t i = FControls.size(); i-- > 0;) {
    TControl* c = FControls[i];
    if (!c->Visible()) continue;
    TRect local{clip.Left - c->Left(), clip.Top - c->Top(), clip.Right - c->Left(), clip.Bottom - c->Top()};
    // Right and bottom lie one past the area, hence the - 1. For a control at Left 20 and 100
    // wide, a clip from 30 to 80 is 10 to 60 locally, and pixels 10 and 59 are both inside.
    if (c->ClientRect().Contains(local.Left, local.Top) &&
        c->ClientRect().Contains(local.Right - 1, local.Bottom - 1) && c->CoversRect(local)) {
      first = i;
      covered = true;
      break;
    }
  }
  if (!covered) {
    painter.fillRect(clip.Left, clip.Top, clip.Width(), clip.Height(),
                     QColor(RedOf(FColor), GreenOf(FColor), BlueOf(FColor)));
  }
  for (std::size_t i = first; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (!c->Visible()) continue;
    // Only the overlap of clip and control is painted: a clip from 0 to 50 and a control from 30
    // to 90 leave 30 to 50, which is 0 to 20 locally.
    TRect part{std::max(clip.Left, c->Left()), std::max(clip.Top, c->Top()),
               std::min(clip.Right, c->Left() + c->Width()), std::min(clip.Bottom, c->Top() + c->Height())};
    if (part.Width() <= 0 || part.Height() <= 0) continue;
    // save and restore keep one control's origin, clip and pen from reaching the next.
    painter.save();
    painter.translate(c->Left(), c->Top());
    TRect local{part.Left - c->Left(), part.Top - c->Top(), part.Right - c->Left(), part.Bottom - c->Top()};
    painter.setClipRect(local.Left, local.Top, local.Width(), local.Height());
    c->Paint(painter, local);
    painter.restore();
  }
}

void TForm::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  FMousePos = TPoint{x, y};
  FMouseInside = true;
  // A left press always starts afresh: a capture still set lost its release
  // (to a window move, say).
  TControl* target = FCaptureControl && button != TMouseButton::mbLeft ? FCaptureControl : ControlAtPos(x, y);
  // Comes after the target is chosen, as the choice for the other buttons depends on the capture.
  if (button == TMouseButton::mbLeft) ReleaseCapture();
  if (!target) return;
  if (button == TMouseButton::mbLeft) {
    FCaptureControl = target;
    FPressedControl = target;
  }
  UpdateCursor();
  // If the handler has the control removed, hidden or disabled, ControlChanged clears the capture,
  // and the test below then skips the double click without touching the control.
  target->MouseDown(button, shift, x - target->Left(), y - target->Top());
  // The press handler may have freed the control it went to.
  if (button == TMouseButton::mbLeft && (shift & ssDouble) && FCaptureControl == target) target->DblClick();
}

void TForm::HandleMouseMove(TShiftState shift, int x, int y) {
  FMousePos = TPoint{x, y};
  FMouseInside = true;
  if (!(shift & ssLeft)) ReleaseCapture();  // the release went elsewhere
  // Hover includes disabled controls, while moves and presses pass them by.
  SetHover(ControlAtPos(x, y, true));
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtPos(x, y);
  UpdateCursor();
  // A captured control gets moves from outside its bounds too, so local coordinates can be
  // negative: x 80 for a control at Left 100 gives -20.
  if (target) target->MouseMove(shift, x - target->Left(), y - target->Top());
}

void TForm::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FMousePos = TPoint{x, y};
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtPos(x, y);
  TControl* pressed = nullptr;
  if (button == TMouseButton::mbLeft) {
    // Kept in a local and cleared before Click, so that a handler which opens a modal form or
    // presses elsewhere finds no old capture.
    pressed = FPressedControl;
    FCaptureControl = nullptr;
    FPressedControl = nullptr;
  }
  UpdateCursor();
  if (!target) return;
  int lx = x - target->Left();
  int ly = y - target->Top();
  // A click needs press and release on the same control: dragging off it before letting go gives
  // MouseUp alone.
  if (pressed == target && target->ClientRect().Contains(lx, ly)) {
    target->Click();
    // The click may have taken the control away.
    if (std::find(FControls.begin(), FControls.end(), target) == FControls.end()) return;
  }
  target->MouseUp(button, shift, lx, ly);
}

void TForm::ReleaseCapture() {
  FCaptureControl = nullptr;
  FPressedControl = nullptr;
}

void TForm::HandleMouseLeave() {
  // The capture stays, so a drag can go on outside the window.
  FMouseInside = false;
  SetHover(nullptr);
}

void TForm::SetHover(TControl* control) {
  if (control == FHoverControl) return;
  TControl* old = FHoverControl;
  // Set before the handlers run: if MouseLeave changes the hover again, or removes the new
  // control, the test below skips a MouseEnter that no longer holds.
  FHoverControl = control;
  if (old) old->MouseLeave();
  if (control && FHoverControl == control) control->MouseEnter();
}

std::string TForm::HintAt(int x, int y, TRect& area) const {
  TControl* c = ControlAtPos(x, y, true);
  // The area is left as it was when there is no hint, so callers must look at the string first.
  if (!c || !c->ShowHint()) return std::string();
  area = c->BoundsRect();
  return c->Hint();
}

void TForm::UpdateCursor() {
  // The capturing control keeps its pointer shape even when the mouse is over another one.
  TControl* c = FCaptureControl;
  if (!c && FMouseInside) c = ControlAtPos(FMousePos.X, FMousePos.Y);
  FWidget->setCursor(Screen->Cursors(c ? c->Cursor() : crDefault));
}

void TForm::HandleActivated() { Application->FormActivated(this); }

bool TForm::AcceptFiles() const { return FWidget->acceptDrops(); }
void TForm::SetAcceptFiles(bool value) { FWidget->setAcceptDrops(value); }

void TForm::HandleKeyDown(TKey key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TForm::HandleMouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, TPoint{x, y}, handled);
}

void TForm::HandleZoomGesture(double factor, int x, int y) {
  // A pinch step of -1 or less would make a factor of zero or below, which is no scale, and is
  // dropped.
  if (OnZoomGesture && factor > 0) OnZoomGesture(this, factor, TPoint{x, y});
}

void TForm::HandleDropFiles(const std::vector<std::string>& files) {
  // AcceptFiles is asked again because the widget delivers a drop later, from a timer, and it may
  // have been switched off since.
  if (AcceptFiles() && OnDropFiles && !files.empty()) OnDropFiles(this, files);
}
