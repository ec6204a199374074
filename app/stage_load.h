// The stage's load of a spin: on a thread of its own, into a store of its
// own, in spread order; each frame, as it is stored, is handed to the event
// thread without a copy, so that the stage's store is only ever touched
// there and the stage takes input, paints and turns from the ordinary event
// loop while the rest loads.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "img360/colour_rows.h"
#include "img360/fit_size.h"

class TFrameSource;
class TMemoryStream;

class TStageLoad {
 public:
  struct TSettings {
    TFrameSize FitBox{0, 0};  // 0 x 0: frames at their natural size
    std::shared_ptr<const TColourTarget> Colour;
  };
  // What the load says, on the event thread, in the order it happens.
  struct TEvents {
    // The source, once open, before any frame loads.
    std::function<void(const std::shared_ptr<TFrameSource>& source)> Opened;
    // Frame `index` of `count` stored (TBitmap360::PutFrame takes it).
    std::function<void(int index, int count, std::shared_ptr<TMemoryStream> frame)> Stored;
    // A decoder's warning about a frame stored.
    std::function<void(const std::string& text)> Warning;
    // The end: null when every frame is stored, else the failure as
    // OpenSpinInto raises it (ESpinNotOpened, worded here).
    std::function<void(std::exception_ptr failure)> Ended;
    // On the load's thread, after each frame stored: `stored` of `count`.
    std::function<void(int stored, int count)> OnLoadThread;
  };
  TStageLoad(std::vector<std::string> paths, TSettings settings, TEvents events);
  // Stops the load after the frame being stored and waits for its thread;
  // no event comes after.
  ~TStageLoad();
  TStageLoad(const TStageLoad&) = delete;
  TStageLoad& operator=(const TStageLoad&) = delete;

 private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // the events' guard
  std::jthread FThread;
};
