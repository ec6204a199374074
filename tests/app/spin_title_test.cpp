// The window's title for a spin the user opened.
#include <gtest/gtest.h>

#include "app/spin_title.h"

namespace {

TEST(SpinTitle, NamesTheFileOrFolderAndHowManyMore) {
  EXPECT_EQ(SpinTitle({"/x/shoe.360"}), "shoe.360 - Kelvaro 360\u00ba");
  EXPECT_EQ(SpinTitle({"/x/bike34/"}), "bike34 - Kelvaro 360\u00ba");
  EXPECT_EQ(SpinTitle({"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"}), "a.jpg (+2) - Kelvaro 360\u00ba");
}

}  // namespace
