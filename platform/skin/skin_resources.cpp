/*
 * Copies named resources through a memory stream into bitmaps and hands the results to a skinned
 * form or button.
 */
#include "platform/skin/skin_resources.h"

#include <string>

#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/resources.h"
#include "platform/core/streams.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"

namespace {

std::span<const std::uint8_t> Resource(std::string_view name) {
  auto bytes = FindResource(name);
  // A resource of no bytes counts as missing.
  if (bytes.empty()) throw EInvalidGraphic("Resource " + std::string(name) + " not found");
  return bytes;
}

}  // namespace

void LoadBitmapResource(TBitmap& bitmap, std::string_view name) {
  auto bytes = Resource(name);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Writing left the position at the end; loading has to start from 0.
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
}

void LoadSkinResources(TCoolForm& form, std::string_view picture, std::string_view mask) {
  TBitmap skin;
  LoadBitmapResource(skin, picture);
  // Comes after the picture has loaded and before it is assigned, so a failure in either resource
  // leaves the form unchanged.
  form.SetMask2(Resource(mask));
  form.Picture().SetGraphic(&skin);
}

void LoadGlyphResource(TCoolButton& button, std::string_view name) {
  TBitmap strip;
  LoadBitmapResource(strip, name);
  button.SetGlyph(strip);
}
