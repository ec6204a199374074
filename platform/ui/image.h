// The image control: shows a picture's bitmap.
#pragma once

#include <memory>

#include <QImage>

#include "platform/core/bitmap.h"
#include "platform/core/graphics.h"
#include "platform/ui/controls.h"

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  // A change of the picture schedules a repaint (see PictureChanged).
  TPicture& Picture() { return *FPicture; }
  const TPicture& Picture() const { return *FPicture; }

  // Stretch draws the bitmap over the whole control; otherwise it is drawn at
  // its own size at the top-left corner, or centred when Center is on, and
  // clipped to the control.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  // With AutoSize the control takes the picture's size whenever it changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  // The drawing surface of the picture's bitmap. An empty picture first gets a
  // bitmap of the control's size; a picture holding another kind of graphic
  // raises EInvalidOperation.
  TCanvas& Canvas();

  void Paint(QPainter& painter, const TRect& clip) override;
  bool CoversRect(const TRect& rect) const override;

 protected:
  // The picture's OnChange: adjusts the size when AutoSize is on and
  // schedules a repaint.
  virtual void PictureChanged();

 private:
  TRect DestRect() const;

  std::unique_ptr<TPicture> FPicture;
  QImage FPaintBuffer;  // reused by every paint of the same size
  bool FStretch = false;
  bool FCenter = false;
  bool FAutoSize = false;
};
