#include "app/open_failure.h"

#include <algorithm>

#include "app/translations.h"
#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"

std::shared_ptr<TFrameSource> OpenSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened) {
  std::shared_ptr<TFrameSource> source;
  try {
    // A path that cannot be opened is said with the rest, not in the
    // bundled load's box.
    CheckPathsOpen(paths);
    source = OpenFrameSource(paths);
    if (opened) opened(source);
    store.LoadFrom(*source);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    throw ESpinNotOpened(OpenFailureText(std::current_exception(), paths, store.Count()),
                         dynamic_cast<const EOutOfMemory*>(&e) != nullptr, source,
                         std::max(0, GoodFramesOf(std::current_exception())));
  }
  return source;
}

std::string OpenFailureText(std::exception_ptr failure, const std::vector<std::string>& paths, int count) {
  const std::string named = paths.empty() ? std::string() : paths.front();
  std::string text = LoadFailureText(failure, named, kWholeFile, [](const char* words) { return Tr(words); });
  if (const int good = GoodFramesOf(failure); count > 0 && good > 0)
    text += "\r\r" + Tr("The first %1 of the %2 frames are good.", std::to_string(good), std::to_string(count));
  return text;
}
