#include "img360/stage_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "img360/frame_plan.h"
#include "img360/frame_source.h"
#include "img360/region_decoder.h"
#include "img360/region_grid.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bitmap.h"

namespace {

QColor ColorOf(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Each channel of a 32-bit image multiplied by its gain, through a table per
// channel: one look-up a byte.
void ApplyGains(QImage& image, const std::array<double, 3>& gain) {
  if (gain == std::array<double, 3>{1, 1, 1}) return;
  image = std::move(image).convertToFormat(QImage::Format_RGB32);
  std::array<std::array<std::uint8_t, 256>, 3> tables{};
  for (std::size_t c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      tables[c][std::size_t(v)] = std::uint8_t(std::clamp(std::lround(v * gain[c]), 0L, 255L));
  for (int y = 0; y < image.height(); ++y) {
    // Format_RGB32 holds 0xffRRGGBB: blue, green, red, alpha in memory.
    std::uint8_t* pixel = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x, pixel += 4)
      for (std::size_t c = 0; c < 3; ++c) pixel[c] = tables[c][pixel[c]];
  }
}

}  // namespace

TStageView::TStageView(TComponent* owner) : TControl(owner) {}

TStageView::~TStageView() {
  *FAlive = false;
  // The flag is already false, so a repaint still queued does nothing. Dropping the loader here
  // waits for its thread while the other members still exist.
  FLoader.reset();
}

void TStageView::SetSpin(std::shared_ptr<TOpenSpin> spin) {
  FLoader.reset();
  FSpin = std::move(spin);
  FNatural.clear();
  // The last store's frame, which the picture shares, is let go.
  TMemoryStream nothing;
  FHeldPicture.Bitmap().LoadFromStream(nothing);
  FHeldIndex = -1;
  FHeldWidth = 0;
  FHeld = QImage();
  FHeldImageIndex = -1;
  FCorrections.clear();
  if (const std::shared_ptr<const TFrameSource> source = FSpin ? FSpin->Source : nullptr) {
    // Each frame's natural size, from its header, as the plan reads it.
    TFrameShapeReader shapes(*source, {0, 0});
    for (std::size_t i = 0; i < source->Located(); ++i) {
      try {
        FNatural.push_back(shapes.Read(i).Natural);
      } catch (const Exception&) {
        FNatural.push_back({0, 0});
      }
    }
    std::weak_ptr<bool> alive = FAlive;
    FLoader = std::make_unique<TRegionLoader>(
        source, FNatural, TRegionCache::kDefaultBudget,
        [this, alive](const TRegionKey& key, bool) {
          Application->Queue([this, alive, key] {
            if (auto live = alive.lock(); live && *live) RegionReady(key);
          });
        },
        FSpin->Store ? FSpin->Store->ColourTarget() : nullptr);
  }
  if (HasSpin()) FSpin->Store->SetCurrent(FSpin->Position.Index());
  FrameSizeChanged();
  FZoom.Fit();
  Changed();
}

void TStageView::SetCorrections(std::vector<TFrameCorrection> corrections) {
  FCorrections = std::move(corrections);
  FHeldImageIndex = -1;  // converted again, with or without its gains
  FRegionShown = nullptr;
  Changed();
}

double TStageView::ShiftInView(int index) const {
  const TFrameCorrection* correction = CorrectionOf(index);
  return correction ? FZoom.ToView({correction->Shift, 0}).X - FZoom.ToView({0, 0}).X : 0;
}

const TFrameCorrection* TStageView::CorrectionOf(int index) const {
  return index >= 0 && std::size_t(index) < FCorrections.size() ? &FCorrections[std::size_t(index)] : nullptr;
}

int TStageView::FrameIndex() const { return FSpin && FSpin->Store->Count() > 0 ? FSpin->Store->Current() : -1; }

TSpinPosition& TStageView::Position() {
  FSpin->Position.Track(FSpin->Store->Count(), FSpin->Store->Current());
  return FSpin->Position;
}

void TStageView::ShowFrame(int index) {
  if (!HasSpin()) return;
  const int count = FSpin->Store->Count();
  Position().SetIndex(((index % count) + count) % count);
  ShowPosition();
}

void TStageView::ShowPosition() {
  if (!HasSpin()) return;
  // The way the frames go in the store, for the regions decoded ahead: the
  // shorter way round the row from the frame shown before.
  const int before = FSpin->Store->Current(), after = FSpin->Position.Index();
  const int frames = FSpin->Position.FramesPerRow();
  if (frames > 1 && before != after && before / frames == after / frames)
    FTurnDirection = ((after - before) % frames + frames) % frames <= frames / 2 ? 1 : -1;
  FSpin->Store->SetCurrent(after);
  FrameSizeChanged();
  Changed();
}

void TStageView::Turn(int frames) {
  if (!HasSpin() || frames == 0) return;
  // The way the frames go in the store, for the regions decoded ahead.
  const int direction = (frames > 0) != Position().Reversed() ? 1 : -1;
  Position().Turn(frames);
  ShowPosition();
  FTurnDirection = direction;  // however far the turn went
}

void TStageView::ZoomAbout(double zoom, TPoint at) {
  FZoom.ZoomAbout(zoom, {double(at.X), double(at.Y)});
  Changed();
}

void TStageView::StepZoom(int steps, TPoint at) {
  FZoom.Step(steps, {double(at.X), double(at.Y)});
  Changed();
}

void TStageView::Fit() {
  FZoom.Fit();
  Changed();
}

void TStageView::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  FZoom.SetView({Width(), Height()});
  Changed();
}

void TStageView::SetLoadProgress(int loaded, int count) {
  FProgress = count > 0 && loaded < count ? double(loaded) / count : -1;
  // A frame stored meanwhile may be nearer the one wanted.
  if (FSpin) Settle();
  Invalidate();
}

void TStageView::FrameSizeChanged() {
  FZoom.SetView({Width(), Height()});
  const int index = FrameIndex();
  TFrameSize natural{0, 0};
  if (index >= 0 && std::size_t(index) < FNatural.size()) natural = FNatural[std::size_t(index)];
  if (natural.Width == 0 && index >= 0) {
    // Without a header to say, the frame as held.
    FSpin->Store->CopyCurrentTo(FPicture);
    natural = {FPicture.Width(), FPicture.Height()};
  }
  FZoom.SetFrame(natural);
}

void TStageView::Changed() {
  Settle();
  Invalidate();
  if (OnChange) OnChange(this);
}

void TStageView::Settle() {
  const int wanted = FrameIndex();
  const int index = wanted >= 0 && !FSpin->Store->Holds(wanted) ? FSpin->Store->NearestHeld(wanted) : wanted;
  if (index != FHeldIndex) {
    if (index >= 0) {
      FSpin->Store->CopyFrameTo(index, FHeldPicture);
    } else {
      TMemoryStream nothing;
      FHeldPicture.Bitmap().LoadFromStream(nothing);
    }
    FHeldIndex = index;
    FHeldWidth = FHeldPicture.Bitmap().Empty() ? 0 : FHeldPicture.Width();
  }
  FWanted.reset();
  if (FLoader && wanted >= 0 && std::size_t(wanted) < FNatural.size())
    if (const std::optional<TScaledRegion> region = RegionInView(FZoom, FNatural[std::size_t(wanted)], FHeldWidth))
      FWanted = TRegionKey{wanted, region->Eighths, region->Region};
  FRegion = FWanted ? FLoader->Find(*FWanted) : nullptr;
  if (!FWanted || FRegion) return;
  // Ahead round the row shown: turning stays in it.
  const TSpinPosition& place = FSpin->Position;
  if (place.Count() == FrameCount())
    FLoader->Request(*FWanted, FTurnDirection, place.FramesPerRow(), place.Row() * place.FramesPerRow());
  else
    FLoader->Request(*FWanted, FTurnDirection, FrameCount());
}

void TStageView::RegionReady(const TRegionKey& key) {
  if (!FWanted || !(key == *FWanted) || !FLoader) return;
  FRegion = FLoader->Find(key);
  if (FRegion) Invalidate();
}

const QImage& TStageView::HeldImage() {
  if (FHeldImageIndex != FHeldIndex) {
    if (FHeldWidth > 0) {
      const TBitmap& held = FHeldPicture.Bitmap();
      BitmapToQImage(held, TRect{0, 0, held.Width(), held.Height()}, FHeld);
      if (const TFrameCorrection* correction = CorrectionOf(FHeldIndex)) ApplyGains(FHeld, correction->Gain);
    } else {
      FHeld = QImage();
    }
    FHeldImageIndex = FHeldIndex;
  }
  return FHeld;
}

void TStageView::Paint(QPainter& painter, const TRect& clip) {
  const QRect clipped(clip.Left, clip.Top, clip.Width(), clip.Height());
  if (!HasSpin() || FHeldWidth == 0) {
    painter.fillRect(clipped, ColorOf(FBackdrop));
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !FZoom.SquarePixels());
  // The sharp region wanted, when it is decoded, and where it goes.
  const std::optional<TRegionKey>& key = FWanted;
  const std::shared_ptr<const TBitmap>& region = FRegion;
  QRectF regionAt;
  if (region) {
    const TFrameRect place = FrameRectOf({key->Eighths, key->Region});
    const TViewPoint at = FZoom.ToView({place.Left, place.Top});
    const TViewPoint to = FZoom.ToView({place.Left + place.Width, place.Top + place.Height});
    regionAt = QRectF(at.X, at.Y, to.X - at.X, to.Y - at.Y);
    regionAt.translate(ShiftInView(key->Frame), 0);
  }
  // The held frame, scaled, under the region and wherever it does not reach.
  // A region over the whole clip paints every pixel of it: no backdrop, and
  // no held frame to convert.
  if (!region || !regionAt.contains(QRectF(clipped))) {
    painter.fillRect(clipped, ColorOf(FBackdrop));
    const QImage& held = HeldImage();
    const TViewPoint topLeft = FZoom.ToView({0, 0});
    const int index = FrameIndex();
    const TFrameSize natural = std::size_t(index) < FNatural.size() && FNatural[std::size_t(index)].Width > 0
                                   ? FNatural[std::size_t(index)]
                                   : TFrameSize{held.width(), held.height()};
    const TViewPoint bottomRight = FZoom.ToView({double(natural.Width), double(natural.Height)});
    painter.drawImage(
        QRectF(topLeft.X + ShiftInView(FHeldIndex), topLeft.Y, bottomRight.X - topLeft.X, bottomRight.Y - topLeft.Y),
        held);
  }
  if (region) {
    const QPoint corner = regionAt.topLeft().toPoint();
    // One pixel of the region for each of the screen (a zoom the decode's
    // scale gives exactly): its rows go straight into the window's image.
    const bool unscaled = std::abs(regionAt.width() - region->Width()) < 0.01 &&
                          std::abs(regionAt.height() - region->Height()) < 0.01 &&
                          std::abs(regionAt.left() - corner.x()) < 0.01 && std::abs(regionAt.top() - corner.y()) < 0.01;
    const TFrameCorrection* correction = CorrectionOf(key->Frame);
    const bool gained = correction && correction->Gain != std::array<double, 3>{1, 1, 1};
    if (!unscaled || gained ||
        !DrawBitmapDirect(painter, *region, TRect{0, 0, region->Width(), region->Height()}, corner.x(), corner.y())) {
      // Converted once for as long as it is the region shown.
      if (region != FRegionShown) {
        FRegionImage = BitmapToQImage(*region);
        if (correction) ApplyGains(FRegionImage, correction->Gain);
        FRegionShown = region;
      }
      painter.drawImage(regionAt, FRegionImage);
    }
  }
  if (!FOverlay.empty()) {
    QFont font = painter.font();
    font.setPixelSize(std::max(12, Height() / 60));
    painter.setFont(font);
    const QString text = QString::fromStdString(FOverlay);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-8, -4, 8, 4);
    const QRect at = box.translated(16 - box.left(), 16 - box.top());
    painter.fillRect(at, QColor(0, 0, 0, 160));
    painter.setPen(QColor(0xF0, 0xF0, 0xF0));
    painter.drawText(at, Qt::AlignCenter, text);
  }
  if (FProgress >= 0) {
    const int line = std::max(2, Height() / 360);
    painter.fillRect(QRect(0, Height() - line, int(Width() * FProgress), line), QColor(0xE0, 0xE0, 0xE0));
  }
}

void TStageView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TControl::MouseDown(button, shift, x, y);
  FDragging = true;
  FPanning = button == TMouseButton::mbLeft && FZoom.Pannable();
  FDragX = x;
  FDragY = y;
  FDragTurn = 0;
  FDragRise = 0;
  FDragAxis.Start(x, y);
}

void TStageView::MouseMove(TShiftState shift, int x, int y) {
  TControl::MouseMove(shift, x, y);
  FPointer = TPoint{x, y};
  if (!FDragging) return;
  const int dx = x - FDragX, dy = y - FDragY;
  FDragX = x;
  FDragY = y;
  if (FPanning) {
    FZoom.Pan({double(dx), double(dy)});
    Changed();
    return;
  }
  if (Width() <= 0 || !HasSpin()) return;
  const TDragAxis::TAxis axis = Position().Rows() > 1 ? FDragAxis.At(x, y) : TDragAxis::Across;
  if (axis == TDragAxis::Undecided) return;
  if (axis == TDragAxis::UpDown) {
    // Upward: the row shot from higher, as the Up key.
    FDragRise -= dy;
    const int rows = FDragRise / kPixelsPerRow;
    FDragRise -= rows * kPixelsPerRow;
    if (rows != 0 && Position().MoveRow(rows)) ShowPosition();
    return;
  }
  // One whole turn across the view's width, whatever the frame count.
  FDragTurn += double(dx) * Position().FramesPerRow() / Width();
  const int frames = int(FDragTurn);
  FDragTurn -= frames;
  Turn(frames);
}

void TStageView::SetOverlay(std::string text) {
  if (text == FOverlay) return;
  FOverlay = std::move(text);
  Invalidate();
}

void TStageView::MouseLeave() { FPointer.reset(); }

void TStageView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TControl::MouseUp(button, shift, x, y);
  FDragging = false;
}
