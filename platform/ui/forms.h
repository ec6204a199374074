// Forms: borderless top-level windows. Each form is one QWidget that paints
// its non-windowed controls in z-order and routes the mouse to them.
#pragma once

#include <memory>

#include <QRect>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/ui/controls.h"
#include "platform/ui/keyboard.h"

class QWidget;
class QPainter;
class TFormWidget;
class QEventLoop;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  // Fires OnDestroy (unless DoDestroy ran already), then frees the owned
  // components while the form is still whole.
  ~TForm() override;

  // Fires OnCreate; called once the most derived constructor has finished
  // (TApplication::CreateForm and MakeForm do it). Later calls do nothing.
  void AfterConstruction();
  // Fires OnDestroy once. A form class whose destroy handler uses its own
  // members calls this first thing in its destructor.
  void DoDestroy();

  // The window itself, for what the class library does not wrap (shape, moves).
  QWidget* Widget() const;

  int Left() const;
  int Top() const;
  void SetLeft(int value);
  void SetTop(int value);
  // Forms have no border: the outer size is the client size, and it is the
  // only size the window system may give the window.
  int Width() const;
  int Height() const;
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetWidth(int value);
  void SetHeight(int value);
  void SetClientWidth(int value) { SetWidth(value); }
  void SetClientHeight(int value) { SetHeight(value); }
  void SetBounds(int left, int top, int width, int height);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  // Painted where no control covers the client area.
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  // A window with the desktop's own frame, which the user may resize,
  // maximise and put in full screen (off: borderless and of the one size
  // it is given, as forms are made).
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool value);
  // The whole screen, without frame; off: back to the size it had.
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool value);

  bool Visible() const;
  void SetVisible(bool value);
  // Shows the form, brings it to the front and asks for it to be activated.
  void Show();
  void Hide();
  // A modal form ends its modal showing with mrCancel; the application's main
  // form ends the application; any other form hides.
  void Close();
  // Shows the form and runs a nested message loop until ModalResult is set
  // (Close sets mrCancel) or the application ends; then hides the form and
  // returns the result. A visible form cannot be made modal.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result);
  bool Modal() const { return FModal; }

  // Paints the whole form before returning, when it is on screen.
  void Repaint();
  void Refresh() { Repaint(); }
  void Invalidate();
  // Repaints / schedules a rectangle of the client area.
  void RepaintRect(const TRect& rect);
  void InvalidateRect(const TRect& rect);

  // Child controls, bottom first: later ones are painted over earlier ones.
  int ControlCount() const { return int(FControls.size()); }
  // ERangeError-free: EListError outside 0 .. ControlCount() - 1.
  TControl* Controls(int index) const;
  // Appends the control on top (it leaves any other parent first).
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The topmost visible control under a client point that takes the mouse
  // there; disabled ones only when asked for.
  TControl* ControlAtPos(int x, int y, bool allowDisabled = false) const;

  // The control holding the mouse captured, if any.
  TControl* CaptureControl() const { return FCaptureControl; }
  // Ends a capture whose release will not come (the window system took the
  // mouse, as for a window move).
  void ReleaseCapture();

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDestroy;
  // Close was called (by the user, the window system or the program), before
  // the form hides, ends its modal showing or ends the application.
  TNotifyEvent OnClose;
  TKeyEvent OnKeyDown;
  TMouseWheelEvent OnMouseWheel;
  TZoomGestureEvent OnZoomGesture;
  // Fired only while AcceptFiles is on.
  TDropFilesEvent OnDropFiles;

  // Whether the window takes files dragged onto it from other programs.
  bool AcceptFiles() const;
  void SetAcceptFiles(bool value);

  // Used by the window and by the controls.
  void PaintClient(QPainter& painter, const TRect& clip);
  void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void HandleMouseMove(TShiftState shift, int x, int y);
  void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void HandleMouseLeave();
  // The hint to show at a client point, or an empty string; `area` receives
  // the rectangle in which it stays valid.
  std::string HintAt(int x, int y, TRect& area) const;
  // Sets the pointer from the control the mouse is over (or has captured).
  void UpdateCursor();
  void ControlChanged(TControl* control);  // removed, hidden or disabled
  void HandleActivated();
  void HandleKeyDown(TKey key, TShiftState shift);
  void HandleMouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  void HandleZoomGesture(double factor, int x, int y);
  void HandleDropFiles(const std::vector<std::string>& files);
  void ClientResized();

 private:
  void SetHover(TControl* control);

  std::unique_ptr<TFormWidget> FWidget;
  std::vector<TControl*> FControls;
  std::string FCaption;
  TColor FColor = 0xF0F0F0;
  bool FSizeable = false;
  bool FFullScreen = false;
  QRect FNormalBounds;  // the window's place before full screen
  bool FCreated = false;
  bool FDestroyed = false;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;  // while ShowModal runs
  TControl* FCaptureControl = nullptr;
  TControl* FPressedControl = nullptr;  // left press for the click
  TControl* FHoverControl = nullptr;
  TPoint FMousePos{-1, -1};
  bool FMouseInside = false;
};

// Constructs a form and fires its OnCreate.
template <class F, class... Args>
F* MakeForm(Args&&... args) {
  F* form = new F(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}
