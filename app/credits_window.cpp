/*
 * Sets up the credits form in its constructor: icon, skin, then two buttons whose clicks both end
 * in Close. The skin is made before the buttons, which makes it the earlier child of the window.
 */
#include "app/credits_window.h"

#include "app/app_assets.h"
#include "app/skin_layout.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "resources/asset_names.h"

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner) {
  // The window as it is stored: its placement is replaced before every showing.
  SetName("frmAbout");
  SetCaption("Acerca de");
  SetBounds(544, 422, 302, 410);
  SetWindowIcon(*this);

  CoolForm1 = MakeSkin(*this, "CoolForm1", assets::kCreditsSkin, assets::kCreditsShape);
  btExit = MakeGlyphButton(*this, "btExit", skin::kCreditsExitButton, assets::kCreditsClose);
  btCerrar = MakeGlyphButton(*this, "btCerrar", skin::kCreditsCloseButton, assets::kCreditsCloseWide);
  btExit->OnClick = [this](TObject* sender) { btExitClick(sender); };
  btCerrar->OnClick = [this](TObject* sender) { btExitClick(sender); };

  // The hint is set when the create event is raised, not here. FormCreate uses btExit without a
  // check, so the button must exist before that event.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

void TfrmAbout::FormCreate(TObject*) {
  btExit->SetHint("Cerrar");
  btExit->SetShowHint(true);
}

// Serves both buttons, so the sender is not looked at.
void TfrmAbout::btExitClick(TObject*) { Close(); }
