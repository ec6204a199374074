// Kelvaro 360: the program's main block.
#include <cstdio>
#include <string>
#include <vector>

#include "application.h"
#include "command_line.h"
#include "heap_policy.h"
#include "main_window.h"
#include "platform_choice.h"
#include "translations.h"

int main(int argc, char** argv) {
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.Action) {
    case TCommandLine::TAction::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case TCommandLine::TAction::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case TCommandLine::TAction::Usage:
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
  Application->CreateForm(frmMain);
  frmMain->SetStartRequest(TStartRequest{line.Fit, line.Paths});
  Application->Run();
  Application->Finalize();
  return 0;
}
