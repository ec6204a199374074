/*
 * Runs a one-shot wait on a timer whose enabled state is also the answer to Pending. Stopped
 * starts the wait, Input restarts one under way, and Cancel or a wait of zero seconds ends it.
 */
#include "app/turning_resume.h"

#include <cmath>

#include "platform/ui/timer.h"

TTurningResume::TTurningResume(std::function<void()> resume) : FResume(std::move(resume)) {
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) {
    // Off before the call, so the wait fires once and FResume may start a new one.
    FTimer->SetEnabled(false);
    FResume();
  });
}

TTurningResume::~TTurningResume() = default;

void TTurningResume::SetSeconds(double seconds) {
  FSeconds = seconds;
  if (seconds <= 0) Cancel();
}

void TTurningResume::Stopped() {
  if (FSeconds <= 0) return;
  FTimer->SetInterval(unsigned(std::lround(FSeconds * 1000)));
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

void TTurningResume::Input() {
  if (Pending()) Stopped();
}

void TTurningResume::Cancel() { FTimer->SetEnabled(false); }

bool TTurningResume::Pending() const { return FTimer->Enabled(); }
