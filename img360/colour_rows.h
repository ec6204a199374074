// A frame's colours converted from the profile embedded in it to the profile
// it is shown in (the display's, or sRGB): the decoded rows are converted on
// the decoding thread as they leave the library. A frame without a profile is
// taken as sRGB and left as decoded; a profile Little CMS cannot read or use
// for the frame's colours is ignored, and the frame shown as stored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// How the decoded rows that a transform reads are laid out.
enum class TColourInput : std::uint8_t {
  BGR,           // blue, green, red: the frame's own layout
  CMYK,          // four components as stored
  InvertedCMYK,  // as Adobe's programs store them: 0 is full ink
};

// One Little CMS transform into the target's profile, shared by every thread
// that decodes (made without the library's one-pixel cache, so it may be).
class TColourTransform {
 public:
  struct THandleDeleter {
    void operator()(void* transform) const;
  };
  using THandle = std::unique_ptr<void, THandleDeleter>;

  TColourTransform(THandle handle, TColourInput input, std::string description);

  // `width` pixels of `from` (in the transform's input layout) into
  // blue-green-red at `to`; the two may be the same row for BGR input.
  void Convert(const std::uint8_t* from, std::uint8_t* to, int width) const;
  TColourInput Input() const { return FInput; }
  // The embedded profile's description, as its maker named it.
  const std::string& Description() const { return FDescription; }

 private:
  THandle FHandle;
  TColourInput FInput;
  std::string FDescription;
};

// The profile frames are shown in and the transforms into it, one for each
// embedded profile and input layout met, made once and kept (at most a few
// dozen; past that a transform is made for the frame and not kept). Safe to
// share between decoding threads.
class TColourTarget {
 public:
  // The bytes of an RGB profile; empty, or a profile that cannot be used as
  // one, is sRGB.
  explicit TColourTarget(std::span<const std::uint8_t> profile = {});
  ~TColourTarget();
  TColourTarget(const TColourTarget&) = delete;
  TColourTarget& operator=(const TColourTarget&) = delete;

  // The one sRGB target of the process: thumbnails, exports and whatever no
  // display profile was given for.
  static std::shared_ptr<const TColourTarget> SRGB();

  // The transform from the embedded profile for rows of that layout; null
  // when the profile is empty, damaged, refused, or of other colours.
  std::shared_ptr<const TColourTransform> From(std::span<const std::uint8_t> profile, TColourInput input) const;

  // Whether the target is sRGB (no display profile, or one unusable).
  bool IsSRGB() const { return FIsSRGB; }

 private:
  std::shared_ptr<const TColourTransform> Make(std::span<const std::uint8_t> profile, TColourInput input) const;

  struct TProfileHandle;
  std::unique_ptr<TProfileHandle> FProfile;
  bool FIsSRGB = true;
  mutable std::mutex FLock;
  mutable std::map<std::pair<std::vector<std::uint8_t>, TColourInput>, std::shared_ptr<const TColourTransform>>
      FTransforms;
};

// The description a profile's maker gave it; "" when it has none or cannot
// be read.
std::string ProfileDescription(std::span<const std::uint8_t> profile);
