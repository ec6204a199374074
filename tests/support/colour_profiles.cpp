/*
 * Makes ICC profiles in memory with Little CMS and embeds them in JPEGs by running exiftool. The
 * two named profiles only choose primaries and gamma for RGBProfile, which does the building.
 * Little CMS handles sit in unique_ptrs, so an exception frees them too.
 */
#include "tests/support/colour_profiles.h"

#include <memory>
#include <stdexcept>

#include <lcms2.h>

namespace {

struct TProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TCurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct TMLUFreer {
  void operator()(cmsMLU* text) const { cmsMLUfree(text); }
};

}  // namespace

TBytes RGBProfile(const std::string& description, const double (&primaries)[6], double gamma) {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE chromaticities{
      {primaries[0], primaries[1], 1.0}, {primaries[2], primaries[3], 1.0}, {primaries[4], primaries[5], 1.0}};
  const std::unique_ptr<cmsToneCurve, TCurveFreer> curve(cmsBuildGamma(nullptr, gamma));
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const std::unique_ptr<void, TProfileCloser> profile(cmsCreateRGBProfile(&white, &chromaticities, curves));
  const std::unique_ptr<cmsMLU, TMLUFreer> text(cmsMLUalloc(nullptr, 1));
  if (!profile || !text) throw std::runtime_error("cannot make the profile " + description);
  cmsMLUsetASCII(text.get(), "en", "US", description.c_str());
  cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get());
  // The first call, with no buffer, only reports the size needed; the second fills a buffer of
  // that size.
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size)) throw std::runtime_error("cannot save " + description);
  TBytes bytes(size);
  cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
  return bytes;
}

TBytes AdobeRGBProfile() {
  static const double primaries[6] = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
  // 563 / 256 is exactly 2.19921875.
  return RGBProfile("Adobe RGB (1998)", primaries, 563.0 / 256.0);
}

TBytes SwappedRGBProfile() {
  // The first pair, red's place, holds sRGB's green, and the second its red.
  static const double primaries[6] = {0.30, 0.60, 0.64, 0.33, 0.15, 0.06};
  return RGBProfile("Swapped red and green", primaries, 2.2);
}

TBytes WithICCProfile(const TempDir& dir, const TBytes& jpeg, const TBytes& profile, const std::string& name) {
  const std::filesystem::path file = dir / (name + ".jpg"), icc = dir / (name + ".icc");
  WriteFileBytes(file, jpeg);
  WriteFileBytes(icc, profile);
  // The <= makes exiftool read the tag's value from the file; unquoted, the shell would take < as
  // a redirection. The JPEG is rewritten in place.
  const std::string command = "exiftool -q -q -overwrite_original " + ShellQuote("-ICC_Profile<=" + icc.string()) +
                              " " + ShellQuote(file.string());
  if (RunCommand(command) != 0) throw std::runtime_error("exiftool failed: " + command);
  return ReadFileBytes(file);
}
