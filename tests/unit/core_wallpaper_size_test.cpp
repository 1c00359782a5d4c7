#include "core/wallpaper_size.h"

#include <gtest/gtest.h>

namespace {

using lf::PixelSize;
using lf::WallpaperPlacement;

TEST(WallpaperPlacement, FromTheTwoRegistryValues) {
    const struct {
        const char *style, *tile;
        WallpaperPlacement expected;
    } cases[] = {
        {"10", "0", WallpaperPlacement::Fill},   {"6", "0", WallpaperPlacement::Fit},
        {"2", "", WallpaperPlacement::Stretch},  {"22", "0", WallpaperPlacement::Span},
        {"0", "0", WallpaperPlacement::Center},  {"0", "1", WallpaperPlacement::Tile},
        {"10", "1", WallpaperPlacement::Tile},   {"", "", WallpaperPlacement::Unknown},
        {"7", "0", WallpaperPlacement::Unknown}, {"010", "0", WallpaperPlacement::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.tile);
        EXPECT_EQ(lf::PlacementOf(c.style, c.tile), c.expected);
    }
}

TEST(WallpaperSize, SmallestThatWindowsOnlyReduces) {
    const std::vector<PixelSize> hd{{1920, 1080}};
    // The larger monitor second and first: the need is the largest, wherever it stands.
    const std::vector<PixelSize> two{{1280, 1024}, {1920, 1080}};
    const std::vector<PixelSize> largerFirst{{1920, 1080}, {1280, 1024}};
    const std::vector<PixelSize> sxga{{1280, 1024}};
    const struct {
        const char* name;
        WallpaperPlacement placement;
        PixelSize photo;
        std::vector<PixelSize> monitors;
        PixelSize expected;
    } cases[] = {
        {"fill 4:3 on 16:9", WallpaperPlacement::Fill, {4000, 3000}, hd, {1920, 1440}},
        {"stretch as fill", WallpaperPlacement::Stretch, {4000, 3000}, hd, {1920, 1440}},
        {"fit 4:3 on 16:9", WallpaperPlacement::Fit, {4000, 3000}, hd, {1440, 1080}},
        {"fill, turned photo", WallpaperPlacement::Fill, {3000, 4000}, hd, {1920, 2560}},
        {"fit, exact", WallpaperPlacement::Fit, {5472, 3648}, hd, {1620, 1080}},
        {"fill, rounded up", WallpaperPlacement::Fill, {1600, 1200}, sxga, {1366, 1024}},
        {"fit, rounded up", WallpaperPlacement::Fit, {3000, 2000}, sxga, {1280, 854}},
        {"span: the virtual screen", WallpaperPlacement::Span, {6000, 2000}, hd, {3840, 1280}},
        {"fill, two monitors: the larger need", WallpaperPlacement::Fill, {4000, 3000}, two, {1920, 1440}},
        {"fill, the larger first", WallpaperPlacement::Fill, {4000, 3000}, largerFirst, {1920, 1440}},
        {"fit, two monitors", WallpaperPlacement::Fit, {3000, 4000}, two, {810, 1080}},
        {"fit, the larger first", WallpaperPlacement::Fit, {3000, 4000}, largerFirst, {810, 1080}},
        {"center: full size", WallpaperPlacement::Center, {4000, 3000}, hd, {4000, 3000}},
        {"tiled: full size", WallpaperPlacement::Tile, {4000, 3000}, hd, {4000, 3000}},
        {"unknown: full size", WallpaperPlacement::Unknown, {4000, 3000}, hd, {4000, 3000}},
        {"smaller photo: as it is", WallpaperPlacement::Fill, {1600, 1200}, hd, {1600, 1200}},
        {"one side short: as it is", WallpaperPlacement::Fill, {1920, 1000}, hd, {1920, 1000}},
        {"no monitor known", WallpaperPlacement::Fill, {4000, 3000}, {}, {4000, 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelSize virtualScreen = c.monitors.empty() ? PixelSize{0, 0} : PixelSize{3840, 1080};
        const PixelSize got = lf::WallpaperSize(c.placement, c.photo, c.monitors, virtualScreen);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

}  // namespace
