// ICC profiles for the tests and benchmarks, made with Little CMS, and
// profiles attached to JPEG datastreams by exiftool.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/test_files.h"

// A matrix-shaper RGB profile of D65 white with the primaries' chromaticities
// (red x, y, green x, y, blue x, y) and one gamma for all three channels.
TBytes RGBProfile(const std::string& description, const double (&primaries)[6], double gamma);
// Adobe RGB (1998)'s primaries and gamma.
TBytes AdobeRGBProfile();
// sRGB's primaries with red and green changed places: a frame that carries
// it shows its reds green when the profile is ignored.
TBytes SwappedRGBProfile();

// The datastream with the profile embedded by exiftool (its APP2 chunks);
// made in dir/<name>.jpg. Throws std::runtime_error when exiftool fails.
TBytes WithICCProfile(const TempDir& dir, const TBytes& jpeg, const TBytes& profile,
                      const std::string& name = "profiled");
