// Turning the stage at 100 % once the regions ahead are decoded: each switch
// paints the next frame's sharp region over the whole 1920 x 1080 view,
// against the synchronous paint of an image of that size prepared once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "bench/img360/synthetic_frames.h"
#include "bench/support/ratio.h"
#include "bench/viewer/on_screen.h"
#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/open_spin.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kFrames = 8;

struct StageScene : QtStarted {
  StageScene() {
    WriteContainerFile(container, SyntheticFrames(kFrames, 3200, 3048, 90));
    spin->Store->SetFitBox(kScreenWidth, kScreenHeight);
    spin->Store->LoadFromFile(container.string());
    auto opened = std::make_shared<TContainerSource>(container.string());
    opened->Locate(opened->Count());
    spin->Source = opened;
    spin->Position = TSpinPosition(kFrames);

    form->SetBounds(0, 0, kScreenWidth, kScreenHeight);
    view = new TStageView(form.get());
    view->SetAlign(TAlign::alClient);
    view->SetParent(form.get());
    ShowOnScreen(*form);
    view->SetSpin(spin);
    view->ZoomAbout(1.0, {kScreenWidth / 2, kScreenHeight / 2});
    // Every frame's region at the centre decoded: what looking ahead leaves.
    for (int i = 0; i < kFrames; ++i) {
      view->ShowFrame(i);
      view->Refresh();
      while (!view->ShowsSharp()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Application->ProcessMessages();
        view->Refresh();
      }
    }

    referenceForm->SetBounds(0, 0, kScreenWidth, kScreenHeight);
    QImage prepared(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    prepared.fill(QColor(90, 120, 150));
    reference = new TPreparedImage(referenceForm.get(), prepared);
    reference->SetAlign(TAlign::alClient);
    reference->SetParent(referenceForm.get());
    ShowOnScreen(*referenceForm);
  }
  ~StageScene() {
    delete view;
    std::filesystem::remove(container);
  }
  std::filesystem::path container =
      std::filesystem::temp_directory_path() / ("kelvaro-stage-bench-" + std::to_string(::getpid()) + ".360");
  std::shared_ptr<TOpenSpin> spin = std::make_shared<TOpenSpin>(std::make_unique<TBitmap360>(nullptr));
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TStageView* view = nullptr;
  std::unique_ptr<TForm> referenceForm = std::make_unique<TForm>(nullptr);
  TPreparedImage* reference = nullptr;
};

StageScene& Scene() {
  static StageScene scene;
  return scene;
}

// The subject: the next frame, sharp at 100 %, on screen.
void BM_StageTurnAt100(benchmark::State& state) {
  StageScene& scene = Scene();
  int unsharp = 0;
  for (auto _ : state) {
    scene.view->Turn(1);
    scene.view->Refresh();
    unsharp += !scene.view->ShowsSharp();
  }
  if (unsharp > 0) state.SkipWithError("a frame was shown without its sharp region");
}
BENCHMARK(BM_StageTurnAt100)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The reference: the same synchronous repaint of a prepared 1920 x 1080 image.
void BM_StagePaintPrepared(benchmark::State& state) {
  StageScene& scene = Scene();
  for (auto _ : state) scene.reference->Refresh();
}
BENCHMARK(BM_StagePaintPrepared)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

KELVARO_RATIO("BM_StageTurnAt100", "BM_StagePaintPrepared", 2.0);

}  // namespace
