/*
 * Loads the fuzz input as a container file, counting frames as the load callback announces them,
 * then copies out each entry and empties the store, even after a failed load.
 */
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/bitmap360.h"
#include "platform/core/exceptions.h"

void ExerciseStoreReader(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzPixelLimit) return;
  const std::string& path = WriteFuzzFile(data, size);
  TBitmap360 store(nullptr);
  int loaded = 0;
  store.OnImageLoaded = [&](TObject* sender) {
    FUZZ_CHECK(sender == &store);
    FUZZ_CHECK(store.Current() == loaded);
    ++loaded;
  };
  bool failed = false;
  try {
    store.LoadFromFile(path);
  } catch (const EAbort&) {
    FuzzFailure(__FILE__, __LINE__, "a container that is there was not read");
  } catch (const Exception&) {
    failed = true;
  }
  // Complete loads hold every frame; failed ones the frames before the fault.
  FUZZ_CHECK(failed ? store.Count() >= loaded : store.Count() == loaded);
  TPicture picture;
  for (int i = 0; i < store.Count(); ++i) {
    store.SetCurrent(i);
    store.CopyCurrentTo(picture);
    // A failed load can leave entries without a picture: with 2 frames announced and a count of 3,
    // index 2 may be empty.
    FUZZ_CHECK(i >= loaded || (picture.Width() > 0 && picture.Height() > 0));
  }
  // Also runs with no frames, where the loop did nothing.
  store.Next();
  store.Clear();
  FUZZ_CHECK(store.Count() == 0);
}
