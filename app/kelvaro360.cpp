// Kelvaro 360: the program's main block.
#include "application.h"
#include "kelvaro360_u1.h"

int main() {
  Application->Initialize();
  Application->SetTitle("Orvanta 360");
  Application->CreateForm(frmMain);
  Application->Run();
  Application->Finalize();
  return 0;
}
