/*
 * Loads a spin into a store on a thread of its own and passes what happens to the event thread as
 * queued notices. LoadSpinInto drives it: the source is announced as it opens, then each stored
 * frame is handed over by shared pointer, and Ended closes the sequence. A stop, asked only by the
 * destructor, leaves as EAbort and sends no Ended.
 */
#include "app/stage_load.h"

#include "app/open_failure.h"
#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"

namespace {

// Runs `event` on the event thread, unless the load is gone by then.
void Tell(const std::weak_ptr<bool>& alive, std::function<void()> event) {
  // The destructor clears the flag but leaves the pointer, hence both tests. Holding live through
  // the call keeps the flag valid even when the event destroys the load.
  Application->Queue([alive, event = std::move(event)] {
    if (const std::shared_ptr<bool> live = alive.lock(); live && *live) event();
  });
}

}  // namespace

TStageLoad::TStageLoad(std::vector<std::string> paths, TSettings settings, TEvents events) {
  const std::weak_ptr<bool> alive = FAlive;
  // The events are shared by the notices in flight: each runs on a copy that
  // stays whole even when it ends the load that sent it.
  const auto said = std::make_shared<const TEvents>(std::move(events));
  FThread = std::jthread([alive, said, paths = std::move(paths), settings](std::stop_token stop) {
    // The store lives only as long as the thread's function; frames already handed over stay alive
    // through their shared pointers.
    TBitmap360 store(nullptr);
    store.SetColourTarget(settings.Colour);
    if (settings.FitBox.Width > 0 && settings.FitBox.Height > 0)
      store.SetFitBox(settings.FitBox.Width, settings.FitBox.Height);
    store.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
    store.OnWarning = [&](const std::string& text) {
      Tell(alive, [said, text] {
        if (said->Warning) said->Warning(text);
      });
    };
    // Counts frames in the order they arrive. In spread order the index jumps about, so it cannot
    // serve as progress.
    int stored = 0;
    store.OnImageLoaded = [&](TObject*) {
      if (stop.stop_requested()) throw EAbort();
      const int index = store.Current(), count = store.Count();
      Tell(alive, [said, index, count, frame = store.SharedFrame(index)]() mutable {
        if (said->Stored) said->Stored(index, count, std::move(frame));
      });
      if (said->OnLoadThread) said->OnLoadThread(++stored, count);
      // Asked again because a stop may come while OnLoadThread runs; the next frame is then not
      // begun.
      if (stop.stop_requested()) throw EAbort();
    };
    std::shared_ptr<TFrameSource> source;
    std::exception_ptr failure;
    try {
      LoadSpinInto(store, paths, [&](const std::shared_ptr<TFrameSource>& opened) {
        source = opened;
        Tell(alive, [said, opened] {
          if (said->Opened) said->Opened(opened);
        });
      });
    } catch (const EAbort&) {
      if (stop.stop_requested()) return;  // stopped: nothing more to say
      // An EAbort that no stop explains is a failure like the others and reaches Ended.
      failure = std::current_exception();
    } catch (...) {
      failure = std::current_exception();
    }
    // Read now, because the store is gone by the time the notice runs.
    const int count = store.Count();
    Tell(alive, [said, failure, paths, count, source] {
      // Stays null when nothing failed, which Ended takes as success; otherwise it catches what
      // RaiseSpinNotOpened throws.
      std::exception_ptr worded;
      if (failure) {
        try {
          RaiseSpinNotOpened(failure, paths, count, source);
        } catch (...) {
          worded = std::current_exception();
        }
      }
      if (said->Ended) said->Ended(worded);
    });
  });
}

TStageLoad::~TStageLoad() {
  *FAlive = false;
  FThread.request_stop();
}
