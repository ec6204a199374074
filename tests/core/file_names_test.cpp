// The one extension test that the picture class, the JPEG picture and k360 use.
#include <gtest/gtest.h>

#include "platform/core/file_names.h"

namespace {

struct ExtensionCase {
  const char* name;
  const char* extension;
  bool jpeg;  // counted as a JPEG name
};

class FileExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FileExtensionTest, LowerCaseWithoutTheDot) {
  const ExtensionCase& c = GetParam();
  EXPECT_EQ(FileExtension(c.name), c.extension);
  // The match ignores case, so "a.JPG" counts as "jpg".
  EXPECT_EQ(HasFileExtension(c.name, {"jpg", "jpeg"}), c.jpeg);
}

// Only what follows the last dot of the last path part counts: "d.jpg.txt" gives "txt", and the
// dot in "frames.jpg/frame" belongs to the directory, so that name has no extension.
INSTANTIATE_TEST_SUITE_P(
    Names, FileExtensionTest,
    ::testing::Values(ExtensionCase{"a.JPG", "jpg", true}, ExtensionCase{"dir/b.jpeg", "jpeg", true},
                      ExtensionCase{"c.bmp", "bmp", false}, ExtensionCase{"noextension", "", false},
                      ExtensionCase{"d.jpg.txt", "txt", false}, ExtensionCase{"frames.jpg/frame", "", false},
                      ExtensionCase{"ends with a dot.", "", false}, ExtensionCase{"", "", false}));

// Callers may give an extension in any case and with or without its leading dot; both spellings
// come down to the same text.
TEST(FileExtension, GivenExtensionsAreNormalised) {
  EXPECT_EQ(NormalExtension("JPG"), "jpg");
  EXPECT_EQ(NormalExtension(".Jpeg"), "jpeg");
  EXPECT_EQ(NormalExtension(""), "");
  EXPECT_FALSE(HasFileExtension("name.", {""})) << "no extension is not an empty one";
}

}  // namespace
