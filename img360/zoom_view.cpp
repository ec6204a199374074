#include "img360/zoom_view.h"

#include <algorithm>
#include <cmath>

namespace {

// The centre's range on one axis: the frame's middle when the frame shown is
// no larger than the view, else far enough in that the frame covers the view.
double ClampCentre(double centre, int frameSide, int viewSide, double zoom) {
  // Half the view in frame pixels. A 400 pixel view at zoom 0.8 gives 250, so the centre on a 1000
  // pixel frame stays within 250 to 750.
  const double halfView = viewSide / (2 * zoom);
  if (frameSide <= 2 * halfView) return frameSide / 2.0;
  return std::clamp(centre, halfView, frameSide - halfView);
}

}  // namespace

TZoomView::TZoomView(TFrameSize frame, TFrameSize view) : FFrame(frame), FView(view) { Fit(); }

double TZoomView::FittedZoom() const {
  // Without an area on both sides there is no ratio to take; 1 keeps the zoom usable as a divisor.
  if (FFrame.Width <= 0 || FFrame.Height <= 0 || FView.Width <= 0 || FView.Height <= 0) return 1;
  // The tighter side decides: 4000 x 3000 in 800 x 800 gives 0.2, not 0.267.
  return std::min(double(FView.Width) / FFrame.Width, double(FView.Height) / FFrame.Height);
}

double TZoomView::MinZoom() const { return std::min(FittedZoom(), 1.0); }

double TZoomView::MaxZoom() const {
  // A frame larger than the view is held fitted to it (MinZoom of its own
  // size), a smaller one at its own size; the fit itself always lies within.
  return std::max({kMaxZoom, kMaxHeldZoom * MinZoom(), FittedZoom()});
}

// Within rounding of the fitted zoom: 100 % below it is not fitted.
bool TZoomView::Fitted() const { return std::abs(FZoom - FittedZoom()) <= 1e-9 * FittedZoom(); }

bool TZoomView::Pannable() const {
  return FFrame.Width * FZoom > FView.Width + 1e-6 || FFrame.Height * FZoom > FView.Height + 1e-6;
}

void TZoomView::Fit() {
  FZoom = FittedZoom();
  FCentre = {FFrame.Width / 2.0, FFrame.Height / 2.0};
}

void TZoomView::ZoomAbout(double zoom, TViewPoint about) {
  const TViewPoint held = ToFrame(about);
  FZoom = std::clamp(zoom, MinZoom(), MaxZoom());
  // The held frame point goes back under the view point.
  FCentre = {held.X - (about.X - FView.Width / 2.0) / FZoom, held.Y - (about.Y - FView.Height / 2.0) / FZoom};
  Clamp();
}

void TZoomView::Step(int steps, TViewPoint about) { ZoomAbout(FZoom * std::pow(kZoomStep, steps), about); }

void TZoomView::Pan(TViewPoint by) {
  FCentre = {FCentre.X - by.X / FZoom, FCentre.Y - by.Y / FZoom};
  Clamp();
}

void TZoomView::SetView(TFrameSize view) {
  // Asked before the new size is stored, because the fitted zoom depends on it.
  const bool fitted = Fitted();
  FView = view;
  if (fitted) {
    Fit();
    return;
  }
  Clamp();
}

void TZoomView::SetFrame(TFrameSize frame) {
  const bool fitted = Fitted();
  const TViewPoint relative{FFrame.Width > 0 ? FCentre.X / FFrame.Width : 0.5,
                            FFrame.Height > 0 ? FCentre.Y / FFrame.Height : 0.5};
  FFrame = frame;
  if (fitted) {
    Fit();
    return;
  }
  // A centre at 300 of 1000 moves to 600 of 2000; the zoom itself is kept unless Clamp has to
  // raise or lower it.
  FCentre = {relative.X * frame.Width, relative.Y * frame.Height};
  Clamp();
}

TViewPoint TZoomView::ToView(TViewPoint frame) const {
  return {(frame.X - FCentre.X) * FZoom + FView.Width / 2.0, (frame.Y - FCentre.Y) * FZoom + FView.Height / 2.0};
}

TViewPoint TZoomView::ToFrame(TViewPoint view) const {
  return {(view.X - FView.Width / 2.0) / FZoom + FCentre.X, (view.Y - FView.Height / 2.0) / FZoom + FCentre.Y};
}

TFrameRect TZoomView::Visible() const {
  const TViewPoint topLeft = ToFrame({0, 0});
  const TViewPoint bottomRight = ToFrame({double(FView.Width), double(FView.Height)});
  const double left = std::max(0.0, topLeft.X), top = std::max(0.0, topLeft.Y);
  const double right = std::min(double(FFrame.Width), bottomRight.X);
  const double bottom = std::min(double(FFrame.Height), bottomRight.Y);
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

void TZoomView::Clamp() {
  FZoom = std::clamp(FZoom, MinZoom(), MaxZoom());
  FCentre = {ClampCentre(FCentre.X, FFrame.Width, FView.Width, FZoom),
             ClampCentre(FCentre.Y, FFrame.Height, FView.Height, FZoom)};
}
