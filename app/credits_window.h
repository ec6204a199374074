// The credits window: a skinned, shaped window whose skin carries the
// credits, with a small and a wide button that close it.
#pragma once

#include "platform/ui/forms.h"

class TCoolForm;
class TCoolButton;

class TfrmAbout : public TForm {
 public:
  explicit TfrmAbout(TComponent* owner);

  TCoolForm* CoolForm1 = nullptr;
  TCoolButton* btExit = nullptr;
  TCoolButton* btCerrar = nullptr;

  void btExitClick(TObject* sender);
  void FormCreate(TObject* sender);
};
