// Kelvaro 360: the program's main block.
#include "application.h"
#include "kelvaro360_u1.h"
#include "platform_choice.h"

// PreferPlaceableWindows comes before Initialize, and CreateForm fills in frmMain before Run
// starts the message loop.
int main() {
  PreferPlaceableWindows();
  Application->Initialize();
  Application->SetTitle("Orvanta 360");
  Application->CreateForm(frmMain);
  Application->Run();
  Application->Finalize();
  return 0;
}
