// Where a frame lies in a view that may be zoomed and panned: the geometry of
// a large view of a spin, apart from any window. Zoom is screen pixels per
// frame pixel; the fitted zoom shows the whole frame centred. Zoom goes down
// to the fitted zoom or 100 %, whichever is less, so that a frame smaller than
// the view can be seen pixel for pixel, and up to MaxZoom. The place looked at
// is kept in frame coordinates, so that turning to the next frame of the same
// size shows the same spot of the object.
#pragma once

#include "img360/fit_size.h"

// A point or an offset in pixels, of the view or of the frame.
struct TViewPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TViewPoint&, const TViewPoint&) = default;
};

// A rectangle of the frame, in its pixels.
struct TFrameRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

class TZoomView {
 public:
  // 800 % of the frame's own pixels; a frame held at its own size (no larger
  // than the view) has few, and goes on to kMaxHeldZoom screen pixels for
  // each pixel held.
  static constexpr double kMaxZoom = 8.0;
  static constexpr double kMaxHeldZoom = 16.0;
  static constexpr double kSquarePixelsAbove = 4.0;
  // Each zoom step (Ctrl+= or Ctrl+-, a wheel notch) multiplies or divides by this.
  static constexpr double kZoomStep = 1.25;

  // Fitted, a frame of `frame` size in a view of `view` size.
  TZoomView(TFrameSize frame, TFrameSize view);

  double Zoom() const { return FZoom; }
  double FittedZoom() const;
  // The zoom's range: MinZoom() <= Zoom() <= MaxZoom().
  double MinZoom() const;
  double MaxZoom() const;
  bool Fitted() const;
  // Whether the frame's pixels are drawn as squares, each its own colour
  // (nearest neighbour), rather than smoothed: so far in, the user looks at
  // the pixels themselves, as in image viewers.
  bool SquarePixels() const { return FZoom > kSquarePixelsAbove; }
  // Whether the frame shown reaches past the view on an axis, so that a drag
  // can move it.
  bool Pannable() const;
  // The frame point at the view's centre.
  TViewPoint Centre() const { return FCentre; }

  // The whole frame, centred.
  void Fit();
  // Zooms to `zoom` (kept within MinZoom .. MaxZoom) keeping the frame point
  // under the view point `about` where it is.
  void ZoomAbout(double zoom, TViewPoint about);
  // One step in (steps > 0) or out, about the view point.
  void Step(int steps, TViewPoint about);
  // Moves the picture by the view offset, as a drag does.
  void Pan(TViewPoint by);
  // A new view size (a resize, full screen): a fitted view stays fitted, a
  // zoomed one keeps its zoom and centre.
  void SetView(TFrameSize view);
  // A frame of another size: the centre keeps its place relative to the
  // frame, and a fitted view stays fitted.
  void SetFrame(TFrameSize frame);

  // Where a frame point is shown in the view, and the reverse.
  TViewPoint ToView(TViewPoint frame) const;
  TViewPoint ToFrame(TViewPoint view) const;
  // The part of the frame the view shows, clipped to the frame.
  TFrameRect Visible() const;

 private:
  // Keeps the zoom within its range and the frame over the view: on an axis
  // where the frame is wider than the view no backdrop shows beside it, and
  // on one where it is narrower it is centred.
  void Clamp();

  TFrameSize FFrame;
  TFrameSize FView;
  double FZoom = 1;
  TViewPoint FCentre;
};
