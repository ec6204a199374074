#include "platform/ui/timer.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"

// The Qt side of a timer: its ticks come in through the event boundary.
class TTimerObject : public QObject {
 public:
  explicit TTimerObject(TTimer& timer) : FTimer(timer) {}
  ~TTimerObject() override { Stop(); }

  // False when Qt cannot arm a timer here (no event loop in this thread).
  bool Start(unsigned milliseconds) {
    Stop();
    FId = startTimer(int(std::min<unsigned>(milliseconds, 0x7FFFFFFF)), Qt::PreciseTimer);
    return FId != 0;
  }
  void Stop() {
    if (FId != 0) killTimer(FId);
    FId = 0;
  }
  bool Running() const { return FId != 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == FId) FTimer.Tick();
  }

 private:
  TTimer& FTimer;
  int FId = 0;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), FObject(std::make_unique<TTimerObject>(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == FInterval) return;
  FInterval = milliseconds;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

bool TTimer::Running() const { return FObject->Running(); }

void TTimer::UpdateTimer() {
  FObject->Stop();
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  if (!FObject->Start(std::max(FInterval, kMinTimerPeriodMs))) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  Application->Dispatch([this] {
    if (FOnTimer) FOnTimer(this);
  });
}
