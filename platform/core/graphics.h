// Graphics and pictures: the abstract graphic, and the picture that holds one
// graphic and loads and saves files through graphic classes registered by
// file extension.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/streams.h"

class TBitmap;

enum class TProgressStage { psStarting, psRunning, psEnding };

using TProgressEvent = std::function<void(TObject* sender, TProgressStage stage, std::uint8_t percentDone,
                                          bool redrawNow, const TRect& rect, const std::string& message)>;

class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);

  // Takes over the image of another graphic; EInvalidGraphic when it cannot.
  virtual void Assign(const TGraphic& source) = 0;
  // A new, empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 protected:
  // Fires OnChange: the image has changed.
  void Changed();
  void Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& rect,
                const std::string& message);
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
  std::string Extension;  // lower case, without the dot
  std::string Description;
  std::type_index GraphicClass;
  TGraphicFactory Create;
};

class TPicture : public TObject {
 public:
  TPicture();
  ~TPicture() override;

  // The graphic held, or nullptr when the picture is empty.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Holds a copy of the graphic (a new graphic of its class that takes it
  // over); nullptr empties the picture.
  void SetGraphic(const TGraphic* graphic);
  void SetGraphic(std::unique_ptr<TGraphic> graphic);

  // The picture's bitmap. A picture that holds no bitmap (empty, or another
  // kind of graphic) is given a new, empty bitmap first.
  TBitmap& Bitmap();

  void Assign(const TPicture& source);
  int Width() const;
  int Height() const;

  // By the file's extension, through the registered graphic classes.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

  // Fired when the held graphic changes, or another one is taken.
  TNotifyEvent OnChange;
  // The held graphic's progress notifications, passed on.
  TProgressEvent OnProgress;

  template <class G>
  static void RegisterFileFormat(const std::string& extension, const std::string& description) {
    RegisterFileFormat(extension, description, typeid(G), [] { return std::make_unique<G>(); });
  }
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 std::type_index graphicClass, TGraphicFactory create);
  template <class G>
  static void UnregisterGraphicClass() {
    UnregisterGraphicClass(typeid(G));
  }
  static void UnregisterGraphicClass(std::type_index graphicClass);
  // The format registered for an extension (any case, without the dot), or nullptr.
  static const TFileFormat* FindFileFormat(const std::string& extension);
  static std::vector<TFileFormat> FileFormats();

 private:
  void Take(std::unique_ptr<TGraphic> graphic);
  void GraphicChanged();

  std::unique_ptr<TGraphic> FGraphic;
};

// How a graphic class makes itself known to TPicture: a static registration
// in the class's own source registers its file extensions at start-up and
// removes them at exit.
template <class G>
class TGraphicClassRegistration {
 public:
  TGraphicClassRegistration(std::initializer_list<const char*> extensions, const std::string& description) {
    for (const char* extension : extensions) TPicture::RegisterFileFormat<G>(extension, description);
  }
  ~TGraphicClassRegistration() { TPicture::UnregisterGraphicClass<G>(); }
  TGraphicClassRegistration(const TGraphicClassRegistration&) = delete;
  TGraphicClassRegistration& operator=(const TGraphicClassRegistration&) = delete;
};
