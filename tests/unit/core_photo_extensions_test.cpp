/*
 * Checks how the program's own photo extensions are merged with the lists that image decoders
 * report, and how the merged list becomes one entry of a file dialog's filter.
 */
#include "core/photo_extensions.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

// Each decoder string may hold several names, split at commas or semicolons. Spaces, a star and
// the leading dot are stripped and letters lowered before duplicates are dropped, so ".jpg" from a
// decoder adds nothing. A name with '|', an inner '*', an inner dot or a non-ASCII byte is left
// out, but its neighbours stay.
TEST(CorePhotoExtensions, OwnFirstThenTheDecodersEachOnce) {
    const struct {
        const char* name;
        List decoders;
        List expected;
    } cases[] = {
        {"no decoders", {}, {"jpg", "jpeg", "bmp"}},
        {"as WIC lists them",
         {".bmp,.dib,.rle", ".png", ".ico,.icon", ".jpeg,.jpe,.jpg,.jfif,.exif", ".HEIC,.heif"},
         {"jpg", "jpeg", "bmp", "dib", "rle", "png", "ico", "icon", "jpe", "jfif", "exif", "heic",
          "heif"}},
        {"spaces, stars, semicolons and empty entries",
         {" .tif , *.TIFF;;.wdp,", ".jxr"},
         {"jpg", "jpeg", "bmp", "tif", "tiff", "wdp", "jxr"}},
        {"names a filter could not hold", {".a|b,.c;d,.x*y,.\x82\xa0,.ok", ".e.f"},
         {"jpg", "jpeg", "bmp", "c", "d", "ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lf::MergePhotoExtensions(c.decoders), c.expected);
    }
}

TEST(CorePhotoExtensions, TheDialogsEntryListsThemAll) {
    EXPECT_EQ(lf::AllPhotosFilter({"jpg", "jpeg", "bmp", "png"}),
              "すべての画像ファイル|*.jpg;*.jpeg;*.bmp;*.png");
}

}  // namespace
