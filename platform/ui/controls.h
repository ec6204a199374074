// Non-windowed controls: rectangles on a form that the form paints in z-order
// and to which it routes the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/types.h"

class QPainter;
class TForm;

// Index into the application-wide cursor table (see TScreen).
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;  // no pointer drawn
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
constexpr TShiftState ssDouble = 1u << 6;  // the second press of a double click

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

enum class TAlign { alNone, alClient };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  // Leaves its parent's list of controls first.
  ~TControl() override;

  // The form that shows the control; setting it appends the control to the
  // form's child controls (on top of the others). nullptr takes it off.
  TForm* Parent() const { return FParent; }
  void SetParent(TForm* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  // Negative sizes count as 0.
  virtual void SetBounds(int left, int top, int width, int height);
  // In the parent's client coordinates.
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

  // alClient keeps the control at 0, 0 with its parent's client size.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  const std::string& Hint() const { return FHint; }
  void SetHint(std::string hint) { FHint = std::move(hint); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }

  // The pointer over the control; takes effect at once when the pointer is there.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor);

  // Schedules a repaint of the control's rectangle.
  void Invalidate();
  // Repaints the control's rectangle before returning (the controls under
  // and over it included), when its form is on screen.
  void Repaint();
  void Refresh() { Repaint(); }

  // Fires OnClick. Called for a left press and release on the control; may
  // be called from code whatever the enabled state.
  virtual void Click();
  // Fires OnDblClick. Called after the second left press of a double click
  // on the control has been handled as a press.
  virtual void DblClick();

  // Whether a point in client coordinates belongs to the control for the
  // mouse: the whole rectangle unless a control says otherwise.
  virtual bool HitTest(int x, int y) const { return ClientRect().Contains(x, y); }
  // Whether painting the control covers every pixel of `rect` (client
  // coordinates), so the form need not paint what lies under it.
  virtual bool CoversRect(const TRect& rect) const;

  // Entry points for the form: each does the control's own work and fires
  // its event. Coordinates are the control's client coordinates.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Draws the control; the painter's origin is the control's top-left corner
  // and it is clipped to the control. `clip` is the part to draw, in client
  // coordinates.
  virtual void Paint(QPainter& painter, const TRect& clip);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  // The parent's client size changed (for alignment).
  friend class TForm;
  void ParentResized();
  virtual void EnabledChanged() { Invalidate(); }
  virtual void VisibleChanged() {}

 private:
  TForm* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FHint;
  bool FShowHint = false;
  TCursor FCursor = crDefault;
};
