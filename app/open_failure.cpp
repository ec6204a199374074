#include "app/open_failure.h"

#include "app/translations.h"
#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/scope_guard.h"

std::shared_ptr<TFrameSource> OpenSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened) {
  std::shared_ptr<TFrameSource> source;
  // The frames stored, counted on the way to the caller's own handler.
  int loaded = 0;
  auto handler = store.OnImageLoaded;
  store.OnImageLoaded = [&loaded, handler](TObject* sender) {
    ++loaded;
    if (handler) handler(sender);
  };
  auto restore = OnScopeExit([&store, handler] { store.OnImageLoaded = handler; });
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
    throw ESpinNotOpened(OpenFailureText(std::current_exception(), paths, source.get(), store.Count(), loaded),
                         dynamic_cast<const EOutOfMemory*>(&e) != nullptr, source);
  }
  return source;
}

std::string OpenFailureText(std::exception_ptr failure, const std::vector<std::string>& paths,
                            const TFrameSource* source, int count, int loaded) {
  const std::string named = paths.empty() ? std::string() : paths.front();
  TFailurePlace place{named, kWholeFile};
  if (source) {
    place = PlaceOfFailure(failure, *source, named, count > 0, loaded);
  } else {
    try {
      std::rethrow_exception(failure);
    } catch (const ECannotOpen& e) {
      place.File = e.Path();  // which of the paths
    } catch (...) {
    }
  }
  std::string text = LoadFailureText(failure, place.File, place.Frame, [](const char* words) { return Tr(words); });
  if (count > 0 && loaded > 0)
    text += "\r\r" + Tr("The first %1 of the %2 frames are good.", std::to_string(loaded), std::to_string(count));
  return text;
}
