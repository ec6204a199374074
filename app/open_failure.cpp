/*
 * Loads a spin's paths into a store and turns a failure into an ESpinNotOpened worded for the
 * user. OpenSpinInto runs LoadSpinInto and, when that throws, hands the exception, the store's
 * count and the source to RaiseSpinNotOpened, which has OpenFailureText word it. LoadSpinInto
 * words nothing itself, so its exception can be carried to another thread first.
 */
#include "app/open_failure.h"

#include <algorithm>

#include "app/translations.h"
#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"

std::shared_ptr<TFrameSource> LoadSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened) {
  // A path that cannot be opened is said with the rest, not in the bundled
  // load's box.
  CheckPathsOpen(paths);
  std::shared_ptr<TFrameSource> source = OpenFrameSource(paths);
  if (opened) opened(source);
  store.LoadFrom(*source);
  return source;
}

void RaiseSpinNotOpened(std::exception_ptr failure, const std::vector<std::string>& paths, int count,
                        std::shared_ptr<TFrameSource> source) {
  try {
    std::rethrow_exception(failure);
  } catch (const EAbort&) {
    // The silent abort goes on unchanged, with no message made for it.
    throw;
  } catch (const Exception& e) {
    throw ESpinNotOpened(OpenFailureText(failure, paths, count), dynamic_cast<const EOutOfMemory*>(&e) != nullptr,
                         std::move(source), std::max(0, GoodFramesOf(failure)));
  }
}

std::shared_ptr<TFrameSource> OpenSpinInto(TBitmap360& store, const std::vector<std::string>& paths,
                                           const TSourceOpened& opened) {
  std::shared_ptr<TFrameSource> source;
  try {
    return LoadSpinInto(store, paths, [&](const std::shared_ptr<TFrameSource>& opening) {
      // Kept outside the try, so that the handler still has the source when its frames fail to
      // load; it stays null when opening itself failed.
      source = opening;
      if (opened) opened(opening);
    });
  } catch (...) {
    RaiseSpinNotOpened(std::current_exception(), paths, store.Count(), source);
  }
}

std::string OpenFailureText(std::exception_ptr failure, const std::vector<std::string>& paths, int count) {
  const std::string named = paths.empty() ? std::string() : paths.front();
  std::string text = LoadFailureText(failure, named, kWholeFile, [](const char* words) { return Tr(words); });
  // With 12 good frames of 36 the text gains "The first 12 of the 36 frames are good."; with
  // either number 0 it gains nothing.
  if (const int good = GoodFramesOf(failure); count > 0 && good > 0)
    text += "\r\r" + Tr("The first %1 of the %2 frames are good.", std::to_string(good), std::to_string(count));
  return text;
}
