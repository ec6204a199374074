/*
 * Keeps a control's rectangle, flags and event hooks, and passes their effects on to the parent
 * form, which does the painting and mouse routing. Visibility, enabled state and cursor are stored
 * before the form is told, so it sees the new value. Without a parent, changes are stored and
 * nothing is drawn.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/forms.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TForm* parent) {
  if (parent == FParent) return;
  // FParent is not written here; that is left to the form, a friend class.
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // Called on both sides of the change: first for the area being left, then for the one being
  // taken.
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  FAlign = align;
  ParentResized();
}

void TControl::ParentResized() {
  if (FAlign == TAlign::alClient && FParent) SetBounds(0, 0, FParent->ClientWidth(), FParent->ClientHeight());
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  // Invalidate() would do nothing when hiding, as FVisible is already false, so the form is called
  // directly.
  if (FParent) FParent->InvalidateRect(BoundsRect());
  if (FParent && !value) FParent->ControlChanged(this);
  VisibleChanged();
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  // The form is told of disabling only; enabling reaches just the control's own EnabledChanged.
  if (FParent && !value) FParent->ControlChanged(this);
  EnabledChanged();
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == FCursor) return;
  FCursor = cursor;
  if (FParent) FParent->UpdateCursor();
}

void TControl::Invalidate() {
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::Repaint() {
  if (FParent && FVisible) FParent->RepaintRect(BoundsRect());
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::CoversRect(const TRect&) const { return false; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Paint(QPainter&, const TRect&) {}
