/*
 * Moves images between files, streams and the one graphic a picture holds. Loading finds a factory
 * by extension in a shared registry and fills the new graphic, by default through a memory stream.
 * Whatever replaces the held graphic goes through Take, which connects its handlers to the picture
 * and reports the change.
 */
#include "platform/core/graphics.h"

#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_names.h"

// ---- TGraphic ------------------------------------------------------------------

void TGraphic::LoadFromFile(const std::string& fileName) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  LoadFromStream(stream);
}

// The image is made in memory first, so a graphic that fails to save leaves
// an existing file as it was.
void TGraphic::SaveToFile(const std::string& fileName) {
  TMemoryStream stream;
  SaveToStream(stream);
  stream.SaveToFile(fileName);
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                        const TRect& rect, const std::string& message) {
  if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, rect, message);
}

// ---- registry of graphic classes ---------------------------------------------------

namespace {

// Built by the first call, so static registrations in other sources can run in any order. Being
// complete before the registration that first used it, the list is also destroyed after that one
// has removed its entries.
std::vector<TFileFormat>& Formats() {
  static std::vector<TFileFormat> formats;
  return formats;
}

// Passes a held graphic's progress on to whatever handler the picture has then.
TProgressEvent RelayProgress(TPicture& picture) {
  // Holds the picture by reference, so this handler must not be called once the picture is gone.
  return [&picture](TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& rect,
                    const std::string& message) {
    if (picture.OnProgress) picture.OnProgress(sender, stage, percentDone, redrawNow, rect, message);
  };
}

}  // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  std::type_index graphicClass, TGraphicFactory create) {
  std::string key = NormalExtension(extension);
  auto& formats = Formats();
  // The latest registration of an extension wins: "JPG" after ".jpg" leaves a single entry, "jpg".
  std::erase_if(formats, [&](const TFileFormat& f) { return f.Extension == key; });
  formats.push_back({key, description, graphicClass, std::move(create)});
}

void TPicture::UnregisterGraphicClass(std::type_index graphicClass) {
  std::erase_if(Formats(), [&](const TFileFormat& f) { return f.GraphicClass == graphicClass; });
}

// The pointer leads into the registry's vector, so registering or unregistering a format can
// invalidate it.
const TFileFormat* TPicture::FindFileFormat(const std::string& extension) {
  std::string key = NormalExtension(extension);
  for (const TFileFormat& f : Formats())
    if (f.Extension == key) return &f;
  return nullptr;
}

std::vector<TFileFormat> TPicture::FileFormats() { return Formats(); }

// ---- TPicture --------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic* graphic) {
  if (!graphic) {
    Take(nullptr);
    return;
  }
  // The copy is complete before Take drops the old graphic, so passing the held graphic itself
  // works, and a failing Assign leaves the picture as it was.
  std::unique_ptr<TGraphic> copy = graphic->NewEmpty();
  copy->Assign(*graphic);
  Take(std::move(copy));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) { Take(std::move(graphic)); }

TBitmap& TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return *bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  // Taken before the move empties the pointer; the bitmap itself stays where it is.
  TBitmap& result = *bitmap;
  Take(std::move(bitmap));
  return result;
}

void TPicture::Assign(const TPicture& source) {
  if (&source != this) SetGraphic(source.Graphic());
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string extension = FileExtension(fileName);
  const TFileFormat* format = FindFileFormat(extension);
  if (!format) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  std::unique_ptr<TGraphic> graphic = format->Create();
  // Progress while loading already goes to the picture's handler.
  graphic->OnProgress = RelayProgress(*this);
  // If this throws, the picture keeps its old graphic. OnChange is connected only in Take, so a
  // load is reported once, when it has succeeded.
  graphic->LoadFromFile(fileName);
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  // Destroys the previous graphic, so pointers and references to it end here.
  FGraphic = std::move(graphic);
  if (FGraphic) {
    // Replaces any handlers the graphic arrived with.
    FGraphic->OnChange = [this](TObject*) { GraphicChanged(); };
    FGraphic->OnProgress = RelayProgress(*this);
  }
  GraphicChanged();
}

void TPicture::GraphicChanged() {
  if (OnChange) OnChange(this);
}
