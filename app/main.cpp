// Kelvaro 360: the program's main block.
#include "application.h"
#include "heap_policy.h"
#include "main_window.h"
#include "platform_choice.h"

int main() {
  KeepFrameBlocksInHeap();
  PreferPlaceableWindows();
  Application->Initialize();
  Application->SetTitle("Orvanta 360");
  Application->CreateForm(frmMain);
  Application->Run();
  Application->Finalize();
  return 0;
}
