#include "main_window.h"

#include <filesystem>

#include "app_assets.h"
#include "application.h"
#include "asset_names.h"
#include "bundled_sample.h"
#include "canvas.h"
#include "cool_button.h"
#include "cool_form.h"
#include "credits_window.h"
#include "image.h"
#include "image360.h"
#include "screen.h"
#include "skin_resources.h"

TfrmMain* frmMain = nullptr;
TfrmAbout* AboutWindow = nullptr;
TImage360* Image360 = nullptr;
bool FirstActivation = false;
std::int32_t ProgBarBase = 0;

namespace {
constexpr int kLitRise = 100;  // an unlit cell waits this far below its lit row, outside the window
}

int LastLitCell(int frameIndex, int frameCount) {
  if (frameCount <= kProgressCells - 1) return frameIndex + 1;
  return 1 + int(std::int64_t(frameIndex) * (kProgressCells - 1) / frameCount);
}

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) {
  // The window as it is stored; FormCreate centres it.
  SetName("frmMain");
  SetCaption("Kelvaro 360\u00ba");
  SetBounds(295, 336, 746, 548);
  SetWindowIcon(*this);

  CoolForm1 = MakeSkin(*this, "CoolForm1", assets::kMainSkin, assets::kMainShape);
  btAbout = MakeGlyphButton(*this, "btAbout", {644, 12, 669, 37}, assets::kGlyphCredits);
  btMin = MakeGlyphButton(*this, "btMin", {674, 12, 699, 37}, assets::kGlyphMinimise);
  btExit = MakeGlyphButton(*this, "btExit", {704, 12, 729, 37}, assets::kGlyphClose);
  btManual = MakeGlyphButton(*this, "btManual", {45, 428, 70, 453}, assets::kGlyphManual);
  btAuto = MakeGlyphButton(*this, "btAuto", {45, 468, 70, 493}, assets::kGlyphAuto);
  btAbout->OnClick = [this](TObject* sender) { btAboutClick(sender); };
  btMin->OnClick = [this](TObject* sender) { btMinClick(sender); };
  btExit->OnClick = [this](TObject* sender) { btExitClick(sender); };
  btManual->OnClick = [this](TObject* sender) { btManualClick(sender); };
  btAuto->OnClick = [this](TObject* sender) { btAutoClick(sender); };

  imgProgBarItem = new TImage(this);
  imgProgBarItem->SetName("imgProgBarItem");
  imgProgBarItem->SetBounds(111, 451, 16, 30);
  imgProgBarItem->SetAutoSize(true);
  LoadBitmapResource(imgProgBarItem->Picture().Bitmap(), assets::kProgressCell);
  imgProgBarItem->SetVisible(false);
  imgProgBarItem->SetParent(this);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
}

TfrmMain::~TfrmMain() {
  // The destroy handler frees the viewer and the credits window while the
  // rest of the window is still whole.
  DoDestroy();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormCreate(TObject*) {
  SetLeft(Screen->Left() + (Screen->Width() - Width()) / 2);
  SetTop(Screen->Top() + (Screen->Height() - Height()) / 2);

  Image360 = new TImage360(this);
  Image360->SetName("Image360");
  Image360->SetBounds(79, 45, 640, 480);
  Image360->SetAlign(TAlign::alNone);
  Image360->SetStretch(false);
  Image360->SetOnImageLoaded([this](TObject* sender) { I360ImageLoaded(sender); });
  Image360->OnBeforeShowImage = [this](TObject* sender) { I360BeforeShowImage(sender); };
  Image360->SetVisible(true);
  Image360->SetParent(this);

  btAbout->SetHint("Cr\u00e9ditos");
  btAbout->SetShowHint(true);
  btMin->SetHint("Minimizar");
  btMin->SetShowHint(true);
  btExit->SetHint("Cerrar");
  btExit->SetShowHint(true);
  btManual->SetHint("Modo manual");
  btManual->SetShowHint(true);
  btManual->SetEnabled(false);
  btAuto->SetHint("Modo autom\u00e1tico");
  btAuto->SetShowHint(true);
  btAuto->SetEnabled(false);

  FirstActivation = true;
  ProgBarBase = ControlCount();

  for (int i = 0; i < kProgressCells; ++i) {
    auto* cell = new TImage(this);
    cell->SetTop(imgProgBarItem->Top() + kLitRise);
    cell->SetLeft((i - 1) * imgProgBarItem->Width() + imgProgBarItem->Left());
    cell->SetWidth(imgProgBarItem->Width());
    cell->SetHeight(imgProgBarItem->Height());
    cell->Canvas().Draw(0, 0, imgProgBarItem->Picture().Bitmap());
    cell->SetVisible(true);
    cell->SetParent(this);
  }

  AboutWindow = MakeForm<TfrmAbout>(this);
  AboutWindow->Hide();
}

void TfrmMain::FormActivate(TObject*) {
  if (!FirstActivation) return;
  Repaint();
  const std::filesystem::path folder = std::filesystem::path(Application->ExeName()).parent_path();
  AbrirFichero(BundledSamplePath(folder).string());
  FirstActivation = false;
}

void TfrmMain::AbrirFichero(const std::string& fileName) {
  Image360->LoadFromFile(fileName);
  for (int i = 0; i < kProgressCells; ++i) Controls(ProgBarBase + i)->Hide();
  Image360->ShowFirst();
  btManual->Click();
}

void TfrmMain::I360ImageLoaded(TObject*) {
  const int frame = Image360->FrameIndex();
  // Each cell lights once; with more frames than cells the strip fills in
  // proportion, so no cell beyond the last is ever addressed.
  const int last = LastLitCell(frame, Image360->FrameCount());
  const int lit = imgProgBarItem->Top();
  for (int cell = 1; cell <= last && cell < kProgressCells; ++cell) {
    TControl* item = Controls(ProgBarBase + cell);
    if (item->Top() == lit) continue;
    item->SetTop(lit);
    item->Refresh();
  }
}

void TfrmMain::I360BeforeShowImage(TObject*) {
  CoolForm1->Picture().Bitmap().Canvas().Draw(Image360->Left(), Image360->Top(), Image360->Picture().Bitmap());
}

void TfrmMain::btAboutClick(TObject*) {
  AboutWindow->SetTop(frmMain->Top() + 86);
  AboutWindow->SetLeft(frmMain->Left() + 248);
  AboutWindow->ShowModal();
}

void TfrmMain::btMinClick(TObject*) { Application->Minimize(); }

void TfrmMain::btExitClick(TObject*) { frmMain->Close(); }

void TfrmMain::btManualClick(TObject*) {
  btAuto->SetEnabled(true);
  btManual->SetEnabled(false);
  Image360->SetMode(TViewMode::vmManual);
}

void TfrmMain::btAutoClick(TObject*) {
  btAuto->SetEnabled(false);
  btManual->SetEnabled(true);
  Image360->SetMode(TViewMode::vmAuto);
  Image360->SetCursor(crNone);
}

void TfrmMain::FormDestroy(TObject*) {
  delete Image360;
  Image360 = nullptr;
  delete AboutWindow;
  AboutWindow = nullptr;
}
