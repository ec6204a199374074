#include "app/main_window.h"

#include <filesystem>

#include "app/app_assets.h"
#include "app/bundled_sample.h"
#include "app/command_table.h"
#include "app/credits_window.h"
#include "app/display_colour.h"
#include "app/open_failure.h"
#include "app/readout_line.h"
#include "app/skin_layout.h"
#include "app/spin_title.h"
#include "app/stage_window.h"
#include "app/translations.h"
#include "app/turn_speed.h"
#include "app/turning_timer.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "img360/image360.h"
#include "img360/load_memory.h"
#include "img360/open_spin.h"
#include "platform/core/canvas.h"
#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/skin/skin_resources.h"
#include "platform/ui/application.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "resources/asset_names.h"

TfrmMain* frmMain = nullptr;
TfrmAbout* AboutWindow = nullptr;
// Lives from FormCreate to FormDestroy; most handlers use it without a null test and must not run
// outside that span.
TImage360* Image360 = nullptr;
// Set by FormCreate and cleared once FormActivate has opened the first spin.
bool FirstActivation = false;
std::int32_t ProgBarBase = 0;

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) {
  // The window as it is stored; FormCreate centres it.
  SetName("frmMain");
  SetCaption("Kelvaro 360\u00ba");
  SetBounds(295, 336, skin::kMainWidth, skin::kMainHeight);
  SetWindowIcon(*this);

  CoolForm1 = MakeSkin(*this, "CoolForm1", assets::kMainSkin, assets::kMainShape);
  btAbout = MakeGlyphButton(*this, "btAbout", skin::kAboutButton, assets::kGlyphCredits);
  btMin = MakeGlyphButton(*this, "btMin", skin::kMinimiseButton, assets::kGlyphMinimise);
  btExit = MakeGlyphButton(*this, "btExit", skin::kExitButton, assets::kGlyphClose);
  btManual = MakeGlyphButton(*this, "btManual", skin::kManualButton, assets::kGlyphManual);
  btAuto = MakeGlyphButton(*this, "btAuto", skin::kAutoButton, assets::kGlyphAuto);
  btAbout->OnClick = [this](TObject* sender) { btAboutClick(sender); };
  btMin->OnClick = [this](TObject* sender) { btMinClick(sender); };
  btExit->OnClick = [this](TObject* sender) { btExitClick(sender); };
  btManual->OnClick = [this](TObject* sender) { btManualClick(sender); };
  btAuto->OnClick = [this](TObject* sender) { btAutoClick(sender); };

  imgProgBarItem = new TImage(this);
  imgProgBarItem->SetName("imgProgBarItem");
  imgProgBarItem->SetBounds(skin::kProgressCell.Left, skin::kProgressCell.Top, skin::kProgressCell.Width(),
                            skin::kProgressCell.Height());
  imgProgBarItem->SetAutoSize(true);
  LoadBitmapResource(imgProgBarItem->Picture().Bitmap(), assets::kProgressCell);
  imgProgBarItem->SetVisible(false);
  imgProgBarItem->SetParent(this);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };

  OnKeyDown = [this](TObject* sender, TKey& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnMouseWheel = [this](TObject* sender, TShiftState shift, int delta, TPoint at, bool& handled) {
    FormMouseWheel(sender, shift, delta, at, handled);
  };
  OnDropFiles = [this](TObject* sender, const std::vector<std::string>& files) { FormDropFiles(sender, files); };
  SetAcceptFiles(true);

  FTicks = std::make_unique<TTurningTimer>([this](unsigned elapsed) {
    if (Image360) Apply(Turning().Tick(elapsed, Image360->Dragging()));
  });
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
  Image360->Store().SetColourTarget(DisplayColour());
  Image360->SetName("Image360");
  Image360->SetBounds(skin::kViewer.Left, skin::kViewer.Top, skin::kViewer.Width(), skin::kViewer.Height());
  Image360->SetAlign(TAlign::alNone);
  Image360->SetStretch(false);
  Image360->SetOnImageLoaded([this](TObject* sender) { I360ImageLoaded(sender); });
  Image360->OnBeforeShowImage = [this](TObject* sender) { I360BeforeShowImage(sender); };
  // A double click on the picture shows the spin full screen, as F11 does,
  // once the press it ends has been handled.
  Image360->OnDblClick = [this](TObject*) {
    Application->Queue([this] {
      if (!FLoading) ShowStage();
    });
  };
  // Only when asked to resume does a drag stop automatic turning (it takes
  // the drag), and each of its moves put the resuming off.
  Image360->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Apply(Turning().Hold()); };
  Image360->OnMouseMove = [this](TObject*, TShiftState, int, int) {
    if (Image360->Dragging()) Apply(Turning().Input());
  };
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
  FStrip.emplace(*this, *imgProgBarItem, ProgBarBase);
  FStrip->MakeCells();

  AboutWindow = MakeForm<TfrmAbout>(this);
  AboutWindow->Hide();

  // Fitted frames sit on the colour of the empty viewer in the skin.
  Image360->SetBackdrop(CoolForm1->Picture().Bitmap().Pixel(Image360->Left(), Image360->Top()));
}

void TfrmMain::FormActivate(TObject*) {
  if (!FirstActivation) return;
  Repaint();
  if (FStartRequest.Fit) FFitted = *FStartRequest.Fit;
  if (!FStartRequest.Paths.empty()) {
    OpenSpin(FStartRequest.Paths, FFitted);
    FirstActivation = false;
    return;
  }
  if (FStartRequest.Fit == true) {
    Image360->Store().SetFitBox(Image360->Width(), Image360->Height());
    Image360->SetFitted(true);
  }
  const std::filesystem::path folder =
      FProgramFolder.empty() ? std::filesystem::path(Application->ExeName()).parent_path() : FProgramFolder;
  const std::string bundled = BundledSamplePath(folder).string();
  AbrirFichero(bundled);
  FOpenPaths = {bundled};
  FirstActivation = false;
}

void TfrmMain::AbrirFichero(const std::string& fileName) {
  // Loads straight into the viewer's present store, without the separate store of LoadSpin, and
  // sets no FSource; KeyStage makes one when it needs it.
  Image360->LoadFromFile(fileName);
  ShowLoadedSpin();
}

void TfrmMain::ShowLoadedSpin() {
  // Both ways of loading end here. The click on btManual takes the viewer to manual mode and makes
  // btAuto available.
  FStrip->Hide();
  Image360->ShowFirst();
  btManual->Click();
}

void TfrmMain::I360ImageLoaded(TObject*) { FStrip->Light(Image360->FrameIndex(), Image360->FrameCount()); }

void TfrmMain::I360BeforeShowImage(TObject*) {
  CoolForm1->Picture().Bitmap().Canvas().Draw(Image360->Left(), Image360->Top(), Image360->Picture().Bitmap());
  ShowReadout();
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
  // Stopped on purpose: nothing comes back. (Stopped by input, the turning
  // is off already and keeps its wait.)
  if (FSpinOpened && Turning().ByItself()) Apply(Turning().Stop());
}

void TfrmMain::btAutoClick(TObject*) {
  btAuto->SetEnabled(false);
  btManual->SetEnabled(true);
  Image360->SetMode(TViewMode::vmAuto);
  Image360->SetCursor(crNone);
  if (FSpinOpened) Apply(Turning().Start());
}

void TfrmMain::FormDestroy(TObject*) {
  // The stage may still show a spin whose codecs this window owns.
  delete FStage;
  FStage = nullptr;
  delete Image360;
  Image360 = nullptr;
  delete AboutWindow;
  AboutWindow = nullptr;
}

void TfrmMain::OpenSpin(const std::vector<std::string>& paths, bool fitted) { LoadSpin(paths, fitted, true); }

void TfrmMain::LoadSpin(const std::vector<std::string>& paths, bool fitted, bool opened) {
  // A drop that comes while a load shows a message waits for no one.
  if (FLoading) return;
  FLoading = true;
  auto done = OnScopeExit([this] { FLoading = false; });
  FTriedPaths = paths;
  auto hint = OnScopeFailure([this] { ShowOpenHint(); });

  auto store = std::make_unique<TBitmap360>(this);
  store->SetColourTarget(DisplayColour());
  if (fitted) store->SetFitBox(Image360->Width(), Image360->Height());
  store->OnImageLoaded = [this](TObject* sender) {
    auto& loading = *static_cast<TBitmap360*>(sender);
    FStrip->Light(loading.Current(), loading.Count());
  };
  FStrip->Reset(true);
  std::shared_ptr<TFrameSource> source;
  // A spin the user opened that fails past its first frames opens with them,
  // and says so.
  std::string partly;
  try {
    auto hideStrip = OnScopeFailure([this] { FStrip->Reset(false); });
    source = OpenSpinInto(*store, paths);
  } catch (const ESpinNotOpened& e) {
    // A spin too big at natural size: say what fit mode would hold instead.
    if (e.OutOfMemory() && !fitted && e.Source()) {
      const TLoadMemory memory = MeasureFrames(*e.Source(), {Image360->Width(), Image360->Height()});
      throw Exception(e.Message() + "\r\r" +
                      Tr("Fit mode (key F) needs only %1 MB.", std::to_string(WholeMiB(memory.Fitted))));
    }
    if (!opened || e.Good() <= 0 || !e.Source()) throw;
    store->KeepFirstFrames(e.Good());
    source = e.Source();
    partly = e.Message() + " " + Tr("The spin opens with them.");
  }

  store->OnImageLoaded = [this](TObject* sender) { I360ImageLoaded(sender); };
  // Rows need every frame: the good ones of a spin cut short make one row.
  const auto layout = partly.empty() ? source->Layout() : std::optional<TSpinLayout>();
  auto spin = std::make_shared<TOpenSpin>(std::move(store), std::move(source));
  spin->Paths = paths;
  FTicks->Stop();
  FLent = false;
  const std::shared_ptr<TOpenSpin> before = Image360->Spin();
  const bool openedBefore = FSpinOpened;
  Image360->SetSpin(std::move(spin));
  Image360->SetLayout(layout);
  if (opened) {
    // The speed and the wait as the spin opened before left them, or as asked.
    TSpinOptions asked = FStartRequest.Spin;
    if (openedBefore) {
      Image360->Spin()->Turning.TakeSettingsOf(before->Turning);
      asked.SecondsPerTurn.reset();
      asked.ResumeSeconds.reset();
    }
    Image360->Spin()->Turning.Ask(asked);
  }
  Image360->SetOwnTimer(!opened);
  Image360->SetFitted(fitted);
  FFitted = fitted;
  FOpenPaths = paths;
  FSpinOpened = opened;
  SetCaption(SpinTitle(paths));
  // The skin afresh: nothing of an earlier spin's frames stays in it.
  LoadBitmapResource(CoolForm1->Picture().Bitmap(), assets::kMainSkin);
  Invalidate();
  Image360->SetMode(vmIdle);
  if (!opened) {
    ShowLoadedSpin();  // the bundled file as ever, its timer as it was
    return;
  }
  if (!FReadout) FReadout = new TReadoutLine(*this);
  ShowLoadedSpin();
  if (FStartRequest.Spin.Play) {
    Image360->Position().SetPlayMode(*FStartRequest.Spin.Play);
    btAuto->Click();
  }
  // Said over the frames it opened with.
  if (!partly.empty()) ShowError(partly);
}

bool TfrmMain::ResumePending() const { return Image360->Spin()->Turning.ResumePending(); }

TSpinTurning& TfrmMain::Turning() {
  if (!FLent) FTicks->CatchUp();
  Image360->Position();  // agreeing with the frame shown
  return Image360->Spin()->Turning;
}

void TfrmMain::Apply(const TSpinTurning::TChange& change) {
  if (change.Frame) Image360->ShowPosition();
  if (change.Turning) ShowTurning();
  if (change.Readout) ShowReadout();
  if (!FLent) FTicks->Follow(Image360->Spin()->Turning);
}

void TfrmMain::ShowTurning() {
  if (!FSpinOpened) return;
  const bool byItself = Image360->Spin()->Turning.ByItself();
  if (byItself != (Image360->Mode() == vmAuto)) (byItself ? btAuto : btManual)->Click();
}

void TfrmMain::ShowReadout() {
  if (FReadout) FReadout->Show(Image360->Position(), Image360->Spin()->Turning);
}

void TfrmMain::StopOwnTimerForInput() {
  if (Image360->OwnTimer() && Image360->Mode() == vmAuto) btManual->Click();
}

void TfrmMain::ToggleFit() {
  // With nothing open, the switch only decides how the next spin is loaded.
  if (FOpenPaths.empty()) {
    FFitted = !FFitted;
    return;
  }
  // The same place, way and mode in the frames loaded again.
  const TSpinPosition kept = Image360->Position();
  // Read before LoadSpin, which goes through idle and manual mode.
  const bool turning = Image360->Mode() == vmAuto;
  LoadSpin(FOpenPaths, !Image360->Fitted(), FSpinOpened);
  // Clicks only if the load ended in the other mode. With --play loop, a spin that was stopped by
  // hand comes back turning, and btManual stops it again.
  if (turning != (Image360->Mode() == vmAuto)) (turning ? btAuto : btManual)->Click();
  // Goes last, since the load has returned to the first frame.
  Image360->Position() = kept;
  Image360->ShowPosition();
}

void TfrmMain::ShowOpenHint() {
  // With frames on show the earlier spin is still there and needs no hint.
  if (Image360->FrameCount() > 0) return;
  Image360->SetEmptyText(Tr("Ctrl+O to open a spin, Ctrl+Shift+O a folder, or drop one here"));
  Image360->Repaint();
}

std::string TfrmMain::BrowseFolder() const {
  const std::vector<std::string>& paths = FOpenPaths.empty() ? FTriedPaths : FOpenPaths;
  if (paths.empty()) return {};
  // The folder that holds the spin (for a folder of frames, the one around it).
  std::error_code error;
  // "/data/a.360" leads to "/data". "/data/shoe/" first loses its separator and then leads to
  // "/data" too; without that step it would give the frame folder itself.
  std::filesystem::path path = std::filesystem::absolute(paths.front(), error);
  if (error) return {};
  if (!path.has_filename()) path = path.parent_path();  // a folder given with a trailing separator
  path = path.parent_path();
  // Climbs past folders that are gone. The root is its own parent, so without the last test a
  // missing root would loop forever.
  while (!path.empty() && !std::filesystem::is_directory(path, error) && path != path.root_path())
    path = path.parent_path();
  return path.string();
}

void TfrmMain::PromptOpen() {
  std::vector<std::string> files = PromptForFiles(
      this, Tr("Open"), Tr("360 spins and JPEG images (*.360 *.jpg *.jpeg *.JPG *.JPEG)"), BrowseFolder());
  if (!files.empty()) OpenSpin(files, FFitted);
}

void TfrmMain::PromptOpenFolder() {
  const std::string folder = PromptForFolder(this, Tr("Open a folder"), BrowseFolder());
  if (!folder.empty()) OpenSpin({folder}, FFitted);
}

void TfrmMain::FormKeyDown(TObject*, TKey& key, TShiftState shift) {
  if (FLoading) return;
  Apply(Turning().Input());
  const std::optional<TCommand> command = FindCommand(key, shift, FSpinOpened ? kOpenedSpin : kBundledFile);
  if (command && Run(*command)) key = 0;
}

bool TfrmMain::Run(TCommand command) {
  switch (command) {
    case TCommand::SwitchTurning:
      // As the buttons do: they turn an opened spin's turning on and off.
      if (btAuto->Enabled())
        btAuto->Click();
      else if (btManual->Enabled())
        btManual->Click();
      return true;
    case TCommand::Faster:
    case TCommand::Slower:
      if (FSpinOpened) break;
      // The bundled file's timer, through its table of intervals.
      Image360->Timer().SetInterval(command == TCommand::Slower ? SlowerTurnInterval(Image360->Timer().Interval())
                                                                : FasterTurnInterval(Image360->Timer().Interval()));
      return true;
    case TCommand::ToggleFit:
      ToggleFit();
      return true;
    case TCommand::Open:
      PromptOpen();
      return true;
    case TCommand::OpenFolder:
      PromptOpenFolder();
      return true;
    case TCommand::EndDrag:
      Image360->EndDrag();
      ReleaseCapture();
      return true;
    case TCommand::ShowStage:
      return ShowStage();
    default:
      break;
  }
  if (Image360->Mode() == vmIdle) return false;
  const std::optional<TSpinTurning::TChange> change = RunOnSpin(command, Turning());
  if (!change) return false;
  if (TurnsByHand(command)) StopOwnTimerForInput();
  Apply(*change);
  return change->Taken;
}

bool TfrmMain::ShowStage() {
  if (Image360->Mode() == vmIdle || Image360->FrameCount() == 0) return false;
  // A spin opened goes on turning in the stage as here, and back, by the one
  // turning they share; the bundled file's stops, as it always has.
  StopOwnTimerForInput();
  TOpenSpin& spin = *Image360->Spin();
  if (!spin.Source && !FOpenPaths.empty()) {
    // The bundled file: its frames read again only for sharp regions, and
    // without them when it cannot be.
    try {
      auto bundled = std::make_shared<TContainerSource>(FOpenPaths.front());
      bundled->Locate(bundled->Count());
      spin.Source = std::move(bundled);
    } catch (const Exception&) {
    }
  }
  if (!FStage) FStage = MakeForm<TfrmStage>(this);
  Turning();  // the time gone by told, before the stage ticks it
  FTicks->Stop();
  FLent = true;
  FStage->ShowSpin(Image360->Spin(), Caption(),
                   [this, shown = std::weak_ptr<const TOpenSpin>(Image360->Spin())](int frame) {
                     // Back on the frame the stage showed last; a spin opened here meanwhile
                     // stays as it opened.
                     const bool same = shown.lock() == Image360->Spin();
                     if (same) {
                       FLent = false;
                       Image360->Store().SetCurrent(frame);
                       Image360->ShowCurrent();
                     }
                     Show();
                     if (!same) return;
                     TSpinTurning& turning = Turning();
                     turning.SetResumeDefault(0);
                     if (!FSpinOpened) turning.Stop();  // the bundled file turns by the viewer's timer here
                     ShowTurning();
                     Apply({});
                   });
  return true;
}

void TfrmMain::FormMouseWheel(TObject*, TShiftState shift, int wheelDelta, TPoint, bool& handled) {
  if (FLoading || Image360->Mode() == vmIdle) return;
  handled = true;
  const bool rows = (shift & ssShift) && Image360->Position().Rows() > 1;
  const TSpinTurning::TChange change = Turning().Wheel(wheelDelta, rows);
  if (change.Frame && !rows) StopOwnTimerForInput();
  Apply(change);
}

// LoadSpin ignores the drop while another load runs.
void TfrmMain::FormDropFiles(TObject*, const std::vector<std::string>& files) { OpenSpin(files, FFitted); }
