// The skinned background of a window: paints its picture at natural size,
// gives the window its shape from a shape record (Mask2) and moves the
// window while the left button is held on it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/shape_record.h"
#include "platform/ui/image.h"

class TCoolForm : public TImage {
 public:
  // Placed on its owner when that is a form, client-aligned at 0, 0.
  explicit TCoolForm(TComponent* owner);

  // The shape record. Setting it reads it first: malformed data raise
  // EInvalidGraphic and change nothing. On a form the window takes the
  // shape at once, with a repaint; a byte count of 0 (or no data) leaves it
  // rectangular.
  const std::vector<std::uint8_t>& Mask2() const { return FMask2; }
  void SetMask2(std::span<const std::uint8_t> record);
  const TWindowShape& Shape() const { return FShape; }
  // Gives the parent form's window the shape again (for a background put on
  // its form after Mask2 was set).
  void Loaded();

  // Kept for the published property; every left press drags regardless.
  bool Draggable() const { return FDraggable; }
  void SetDraggable(bool value) { FDraggable = value; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  // Whether the window follows the pointer by itself (where the window
  // system cannot move it); for tests.
  bool Following() const { return FFollowing; }

 protected:
  // Drawing into the picture does not repaint: the owner repaints when it
  // means to.
  void PictureChanged() override {}

 private:
  void ApplyShape();
  TPoint ScreenPoint(int x, int y) const;

  std::vector<std::uint8_t> FMask2;
  TWindowShape FShape;
  bool FDraggable = true;
  bool FFollowing = false;
  TPoint FPressAt;  // screen point of the press
  TPoint FFormAt;   // the window's position then
};
