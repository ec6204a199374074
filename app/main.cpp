// Kelvaro 360: the program's main block.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bundled_sample.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/stage_window.h"
#include "app/translations.h"
#include "platform/core/heap_policy.h"
#include "platform/ui/application.h"
#include "platform/ui/platform_choice.h"

int main(int argc, char** argv) {
  // Skips the program's name; with an argc of 0 both iterators are argv, so the list is empty
  // instead of starting past its end.
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.Action) {
    case TCommandLine::TAction::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case TCommandLine::TAction::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case TCommandLine::TAction::Usage:
      // A command line that cannot be used is told on stderr with exit status 2, while help and
      // version print to stdout and return 0.
      std::fprintf(stderr, "kelvaro360: %s\n%sTry 'kelvaro360 --help' for more.\n", line.Error.c_str(),
                   UsageText().c_str());
      return 2;
    case TCommandLine::TAction::Run:
      break;
  }
  KeepFrameBlocksInHeap();
  PreferPlaceableWindows();
  Application->Initialize();
  InstallTranslation();
  Application->SetTitle("Orvanta 360");
  if (line.Stage) {
    // The stage alone, as its own main window; it opens the spin once the
    // message loop runs, so that the window shows its progress.
    TfrmStage* stage = nullptr;
    Application->CreateForm(stage);
    std::vector<std::string> paths = line.Paths;
    // With no paths given, the stage gets the bundled sample, looked for from the executable's
    // folder.
    if (paths.empty())
      paths = {BundledSamplePath(std::filesystem::path(Application->ExeName()).parent_path()).string()};
    const TStageRequest request{paths, line.FullScreen, line.Zoom, line.Frame, line.Spin};
    // Captured by value: the lambda runs from the message loop, after this block's request is
    // gone, so a reference would dangle.
    Application->Queue([stage, request] { stage->Open(request); });
  } else {
    Application->CreateForm(frmMain);
    // FormActivate reads this on the first activation, so it has to be set before Run.
    frmMain->SetStartRequest(TStartRequest{line.Fit, line.Paths, line.Spin});
  }
  Application->Run();
  Application->Finalize();
  return 0;
}
