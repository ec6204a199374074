/*
 * Converts rows of decoded pixels into a target profile's blue, green, red through Little CMS. A
 * target settles its output profile once, in its constructor. From then hands out one transform
 * for a given pair of profile bytes and input layout, either from the map or newly built by Make,
 * with the lock held throughout. Convert takes no lock, and a null from From means there is no
 * conversion to apply.
 */
#include "img360/colour_rows.h"

#include <lcms2.h>

namespace {

// Kept transforms per target: enough for the profiles one spin's frames
// carry, bounded whatever the frames hold.
constexpr std::size_t kKeptTransforms = 32;

struct TProfileDeleter {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using TProfile = std::unique_ptr<void, TProfileDeleter>;

TProfile OpenProfile(std::span<const std::uint8_t> bytes) {
  // Empty bytes and bytes the library cannot open both end as null, so callers have one case to
  // test; unique_ptr does not run the deleter on null.
  if (bytes.empty()) return nullptr;
  return TProfile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

cmsUInt32Number InputFormat(TColourInput input) {
  switch (input) {
    case TColourInput::CMYK:
      return TYPE_CMYK_8;
    case TColourInput::InvertedCMYK:
      // The reversed format makes the library itself read 0 as full ink, so the rows need no
      // inverting beforehand.
      return TYPE_CMYK_8_REV;
    case TColourInput::BGR:
      break;
  }
  return TYPE_BGR_8;
}

// Both CMYK layouts need the same kind of profile: ink polarity belongs to the pixel format, not
// the colour space.
cmsColorSpaceSignature InputSpace(TColourInput input) {
  return input == TColourInput::BGR ? cmsSigRgbData : cmsSigCmykData;
}

std::string Description(cmsHPROFILE profile) {
  const cmsUInt32Number size = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", nullptr, 0);
  // The size asked for with a null buffer includes the terminator, so 1 means an empty text and
  // "abc" gives 4.
  if (size <= 1) return {};
  std::string text(size, '\0');
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text.data(), size);
  text.resize(text.find('\0'));
  return text;
}

}  // namespace

void TColourTransform::THandleDeleter::operator()(void* transform) const { cmsDeleteTransform(transform); }

TColourTransform::TColourTransform(THandle handle, TColourInput input, std::string description)
    : FHandle(std::move(handle)), FInput(input), FDescription(std::move(description)) {}

void TColourTransform::Convert(const std::uint8_t* from, std::uint8_t* to, int width) const {
  cmsDoTransform(FHandle.get(), from, to, cmsUInt32Number(width));
}

struct TColourTarget::TProfileHandle {
  TProfile Profile;
};

TColourTarget::TColourTarget(std::span<const std::uint8_t> profile) : FProfile(std::make_unique<TProfileHandle>()) {
  TProfile display = OpenProfile(profile);
  // Make writes TYPE_BGR_8 with the perceptual intent, so a display profile must be RGB and
  // support that intent as output.
  if (display && cmsGetColorSpace(display.get()) == cmsSigRgbData &&
      cmsIsIntentSupported(display.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT)) {
    FProfile->Profile = std::move(display);
    FIsSRGB = false;
  } else {
    FProfile->Profile = TProfile(cmsCreate_sRGBProfile());
  }
}

// Defined here because unique_ptr can only delete TProfileHandle where the type is complete.
TColourTarget::~TColourTarget() = default;

std::shared_ptr<const TColourTarget> TColourTarget::SRGB() {
  static const auto srgb = std::make_shared<const TColourTarget>();
  return srgb;
}

std::shared_ptr<const TColourTransform> TColourTarget::From(std::span<const std::uint8_t> profile,
                                                            TColourInput input) const {
  if (profile.empty()) return nullptr;
  // The key copies the bytes, so it outlives the caller's buffer and equal profiles from different
  // frames share an entry.
  std::pair<std::vector<std::uint8_t>, TColourInput> key{{profile.begin(), profile.end()}, input};
  // Held through Make too: threads meeting the same new profile together build it once.
  std::lock_guard lock(FLock);
  if (auto kept = FTransforms.find(key); kept != FTransforms.end()) return kept->second;
  auto transform = Make(profile, input);
  // A null result is kept as well, so a refused profile is not parsed again. Nothing is evicted:
  // with 32 entries held, a new key is rebuilt at each call.
  if (FTransforms.size() < kKeptTransforms) FTransforms.emplace(std::move(key), transform);
  return transform;
}

std::shared_ptr<const TColourTransform> TColourTarget::Make(std::span<const std::uint8_t> profile,
                                                            TColourInput input) const {
  TProfile embedded = OpenProfile(profile);
  if (!embedded || cmsGetColorSpace(embedded.get()) != InputSpace(input)) return nullptr;
  // Without the one-pixel cache a transform may run on many threads at once.
  TColourTransform::THandle handle(cmsCreateTransform(embedded.get(), InputFormat(input), FProfile->Profile.get(),
                                                      TYPE_BGR_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
  if (!handle) return nullptr;
  return std::make_shared<const TColourTransform>(std::move(handle), input, Description(embedded.get()));
}

std::string ProfileDescription(std::span<const std::uint8_t> profile) {
  TProfile opened = OpenProfile(profile);
  return opened ? Description(opened.get()) : std::string();
}
