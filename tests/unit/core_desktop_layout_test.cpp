#include "core/desktop_layout.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using lf::MonitorArea;
using lf::PixelSize;
using lf::ScreenRect;
using lf::TileStart;

std::string Text(const std::vector<ScreenRect>& rects) {
    std::ostringstream out;
    for (const ScreenRect& r : rects) out << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " ";
    return out.str();
}

// Each layout against the bitmap's size and the rectangles each monitor's
// picture is written to, in monitor order, for both places Windows may
// start the bitmap.
TEST(DesktopLayout, RectanglesWrittenForEachLayout) {
    const MonitorArea hd{{0, 0, 1920, 1080}, true};
    const struct {
        const char* name;
        std::vector<MonitorArea> monitors;  // as Windows lists them
        TileStart start;
        PixelSize bitmap;
        int primaryAt;
        std::string pieces;  // per monitor in monitor order, "|" between monitors
    } cases[] = {
        {"one monitor", {hd}, TileStart::PrimaryTopLeft, {1920, 1080}, 0, "0,0-1920,1080 |"},
        {"one monitor, virtual start", {hd}, TileStart::VirtualTopLeft, {1920, 1080}, 0, "0,0-1920,1080 |"},
        {"right of the primary, smaller", {{{1920, 0, 3200, 1024}, false}, hd}, TileStart::PrimaryTopLeft,
         {3200, 1080}, 0, "0,0-1920,1080 |1920,0-3200,1024 |"},
        {"left of the primary, virtual start", {hd, {{-1280, 0, 0, 1024}, false}}, TileStart::VirtualTopLeft,
         {3200, 1080}, 1, "0,0-1280,1024 |1280,0-3200,1080 |"},
        {"left of the primary, wrapped", {hd, {{-1280, 0, 0, 1024}, false}}, TileStart::PrimaryTopLeft,
         {3200, 1080}, 1, "1920,0-3200,1024 |0,0-1920,1080 |"},
        {"above the primary, wrapped", {hd, {{0, -1080, 1920, 0}, false}}, TileStart::PrimaryTopLeft,
         {1920, 2160}, 1, "0,1080-1920,2160 |0,0-1920,1080 |"},
        {"above the primary, virtual start", {hd, {{0, -1080, 1920, 0}, false}}, TileStart::VirtualTopLeft,
         {1920, 2160}, 1, "0,0-1920,1080 |0,1080-1920,2160 |"},
        {"portrait, higher than the primary", {hd, {{1920, -420, 3000, 1500}, false}},
         TileStart::PrimaryTopLeft, {3000, 1920}, 0, "0,0-1920,1080 |1920,1500-3000,1920 1920,0-3000,1500 |"},
        {"portrait, virtual start", {hd, {{1920, -420, 3000, 1500}, false}}, TileStart::VirtualTopLeft,
         {3000, 1920}, 0, "0,420-1920,1500 |1920,0-3000,1920 |"},
        {"negative origin on both axes", {hd, {{-1280, -300, 0, 724}, false}}, TileStart::PrimaryTopLeft,
         {3200, 1380}, 1, "1920,1080-3200,1380 1920,0-3200,724 |0,0-1920,1080 |"},
        {"mixed DPI: 4K at 150 % beside HD, physical pixels",
         {{{0, 0, 3840, 2160}, true}, {{3840, 0, 5760, 1080}, false}}, TileStart::PrimaryTopLeft,
         {5760, 2160}, 0, "0,0-3840,2160 |3840,0-5760,1080 |"},
        {"three, primary in the middle, listed out of order",
         {{{1920, 0, 3200, 1024}, false}, hd, {{-1080, -840, 0, 1080}, false}}, TileStart::PrimaryTopLeft,
         {4280, 1920}, 1, "3200,1080-4280,1920 3200,0-4280,1080 |0,0-1920,1080 |1920,0-3200,1024 |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MonitorArea> ordered = lf::InMonitorOrder(c.monitors);
        const lf::DesktopBitmap b = lf::BitmapFor(ordered, c.start);
        EXPECT_EQ(b.width, c.bitmap.width);
        EXPECT_EQ(b.height, c.bitmap.height);
        EXPECT_EQ(lf::PrimaryAt(ordered), c.primaryAt);
        std::string pieces;
        std::int64_t area = 0;
        for (const MonitorArea& m : ordered) {
            std::vector<ScreenRect> got = lf::BitmapPieces(b, m.rect);
            pieces += Text(got) + "|";
            for (const ScreenRect& r : got) {
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= b.width && r.bottom <= b.height);
                area += std::int64_t(r.right - r.left) * (r.bottom - r.top);
            }
            area -= std::int64_t(m.rect.right - m.rect.left) * (m.rect.bottom - m.rect.top);
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(area, 0) << "every monitor's pixels written once";
    }
}

TEST(DesktopLayout, PhotoOnAMonitor) {
    using lf::MonitorFill;
    const PixelSize hd{1920, 1080};
    const struct {
        const char* name;
        MonitorFill fill;
        PixelSize photo, monitor, scaled;
        ScreenRect crop, at;
    } cases[] = {
        {"fill crops the centre", MonitorFill::Fill, {4000, 3000}, hd, {1920, 1440}, {0, 180, 1920, 1260},
         {0, 0, 1920, 1080}},
        {"fill, a wide photo", MonitorFill::Fill, {6000, 2000}, hd, {3240, 1080}, {660, 0, 2580, 1080},
         {0, 0, 1920, 1080}},
        {"whole fits, bars left and right", MonitorFill::Whole, {4000, 3000}, hd, {1440, 1080},
         {0, 0, 1440, 1080}, {240, 0, 1680, 1080}},
        {"whole on a portrait monitor", MonitorFill::Whole, {4000, 3000}, {1080, 1920}, {1080, 810},
         {0, 0, 1080, 810}, {0, 555, 1080, 1365}},
        {"fit as whole", MonitorFill::Fit, {3000, 4000}, hd, {810, 1080}, {0, 0, 810, 1080},
         {555, 0, 1365, 1080}},
        {"stretch", MonitorFill::Stretch, {4000, 3000}, hd, {1920, 1080}, {0, 0, 1920, 1080},
         {0, 0, 1920, 1080}},
        {"center, a small photo", MonitorFill::Center, {800, 600}, hd, {800, 600}, {0, 0, 800, 600},
         {560, 240, 1360, 840}},
        {"center, a large photo", MonitorFill::Center, {4000, 3000}, hd, {4000, 3000},
         {1040, 960, 2960, 2040}, {0, 0, 1920, 1080}},
        {"whole, a smaller photo is enlarged", MonitorFill::Whole, {640, 480}, hd, {1440, 1080},
         {0, 0, 1440, 1080}, {240, 0, 1680, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lf::MonitorPicture p = lf::PlacePhoto(c.fill, c.photo, c.monitor);
        EXPECT_EQ(Text({{0, 0, p.scaled.width, p.scaled.height}, p.crop, p.at}),
                  Text({{0, 0, c.scaled.width, c.scaled.height}, c.crop, c.at}));
    }
}

TEST(DesktopLayout, WhichPlacementEachMonitorGets) {
    using lf::MonitorFill;
    using lf::WallpaperFit;
    using lf::WallpaperPlacement;
    EXPECT_EQ(lf::FillFor(WallpaperFit::Fill, WallpaperPlacement::Fit), MonitorFill::Fill);
    EXPECT_EQ(lf::FillFor(WallpaperFit::Whole, WallpaperPlacement::Fill), MonitorFill::Whole);
    EXPECT_EQ(lf::FillFor(WallpaperFit::System, WallpaperPlacement::Fit), MonitorFill::Fit);
    EXPECT_EQ(lf::FillFor(WallpaperFit::System, WallpaperPlacement::Stretch), MonitorFill::Stretch);
    EXPECT_EQ(lf::FillFor(WallpaperFit::System, WallpaperPlacement::Center), MonitorFill::Center);
    EXPECT_EQ(lf::FillFor(WallpaperFit::System, WallpaperPlacement::Tile), MonitorFill::Center);
    EXPECT_EQ(lf::FillFor(WallpaperFit::System, WallpaperPlacement::Span), MonitorFill::Fill);
    for (const char* text : {"", "fill", "whole"}) EXPECT_EQ(lf::FitText(lf::FitOf(text)), text);
    EXPECT_EQ(lf::FitOf("Whole"), WallpaperFit::System);
}

TEST(DesktopLayout, BarsSmallAndTheirRadius) {
    const struct {
        PixelSize monitor, bars;
        int radius;
    } cases[] = {
        {{1920, 1080}, {284, 160}, 3}, {{1080, 1920}, {160, 284}, 3}, {{3840, 2160}, {284, 160}, 3},
        {{120, 100}, {120, 100}, 2},   {{40, 30}, {40, 30}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.monitor.width << "x" << c.monitor.height);
        PixelSize got = lf::BarsSize(c.monitor);
        EXPECT_EQ(got.width, c.bars.width);
        EXPECT_EQ(got.height, c.bars.height);
        EXPECT_EQ(lf::BarsRadius(c.monitor, got), c.radius);
    }
}

}  // namespace
