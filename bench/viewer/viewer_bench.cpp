// Showing a frame: ShowCurrent on a 640 x 480 frame (read where the store
// holds it, synchronous paint) against the synchronous paint of an image
// prepared once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "bench/support/ratio.h"
#include "bench/viewer/on_screen.h"
#include "img360/image360.h"
#include "platform/core/bitmap.h"
#include "platform/core/heap_policy.h"
#include "platform/core/streams.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 6;

std::unique_ptr<TBitmap> Frame(int i) {
  auto frame = std::make_unique<TBitmap>();
  frame->SetPixelFormat(TPixelFormat::pf24bit);
  frame->SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = frame->ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      row[3 * x] = std::uint8_t(x + i * 40);
      row[3 * x + 1] = std::uint8_t(y);
      row[3 * x + 2] = std::uint8_t((x ^ y) + i);
    }
  }
  return frame;
}

// Two forms of the same size on screen: one with the viewer and its frames,
// one with a control painting a prepared image over the same rectangle.
struct Scene : QtStarted {
  Scene() {
    viewerForm->SetBounds(0, 0, kWidth + 100, kHeight + 60);
    viewer = new TImage360(viewerForm.get());
    viewer->SetBounds(79, 45, kWidth, kHeight);
    viewer->SetParent(viewerForm.get());
    for (int i = 0; i < kFrames; ++i) {
      TMemoryStream stream;
      Frame(i)->SaveToStream(stream);
      viewer->Store().AddFrame(stream, false);
    }
    viewer->Store().CopyCurrentTo(viewer->Picture());
    ShowOnScreen(*viewerForm);

    referenceForm->SetBounds(0, 0, kWidth + 100, kHeight + 60);
    reference = new TPreparedImage(referenceForm.get(), ToQImage(*Frame(0)));
    reference->SetBounds(79, 45, kWidth, kHeight);
    reference->SetParent(referenceForm.get());
    ShowOnScreen(*referenceForm);
  }
  ~Scene() { delete viewer; }
  static QImage ToQImage(const TBitmap& frame) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        TColor c = frame.Pixel(x, y);
        image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
      }
    return image;
  }
  std::unique_ptr<TForm> viewerForm = std::make_unique<TForm>(nullptr);
  TImage360* viewer;
  std::unique_ptr<TForm> referenceForm = std::make_unique<TForm>(nullptr);
  TPreparedImage* reference;
};

// The subject: the next frame out of the store and on screen.
void BM_ShowCurrent(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.viewer->Store().Next();
    scene.viewer->ShowCurrent();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShowCurrent)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// The reference: the same synchronous repaint of a 640 x 480 image ready for the screen.
void BM_PaintPrepared(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.reference->Refresh();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPrepared)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// For the breakdown: the viewer repainting the frame already in its picture
// (no copy out of the store).
void BM_RepaintViewer(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.viewer->Refresh();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepaintViewer)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

KELVARO_RATIO("BM_ShowCurrent", "BM_PaintPrepared", 1.3);

}  // namespace
