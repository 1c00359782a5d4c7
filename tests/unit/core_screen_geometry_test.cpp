#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_geometry.h"

namespace {

TEST(CoreScreen, ScaleToDpi) {
    struct Row { int value, dpi, scaled; };
    const Row rows[] = {
        {400, 96, 400}, {220, 96, 220}, {-12, 96, -12}, {0, 144, 0},
        {400, 144, 600}, {281, 144, 422}, {25, 144, 38}, {-12, 144, -18}, {17, 144, 26},
        {281, 120, 351}, {-12, 120, -15}, {13, 120, 16},
        {400, 192, 800}, {17, 192, 34},
        // No dpi known: the layout's own.
        {281, 0, 281}, {281, -1, 281},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.value) + " at " + std::to_string(r.dpi));
        EXPECT_EQ(lf::ScaleToDpi(r.value, r.dpi), r.scaled);
    }
}

// A size written unscaled and read back scaled must not drift, start after start.
TEST(CoreScreen, SizesSurviveScaleAndUnscale) {
    for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
        for (int v : {-401, -1, 0, 1, 2, 3, 199, 200, 220, 221, 400, 401, 1023, 65535}) {
            SCOPED_TRACE(std::to_string(v) + " at " + std::to_string(dpi));
            int stored = v;
            for (int start = 0; start < 3; ++start)
                stored = lf::UnscaleFromDpi(lf::ScaleToDpi(stored, dpi), dpi);
            EXPECT_EQ(stored, v);
        }
    }
}

TEST(CoreScreen, KeepOnScreen) {
    const lf::ScreenRect primary{0, 0, 1280, 984};   // a taskbar below
    const lf::ScreenRect second{1280, 0, 2560, 1024};
    struct Row {
        const char* what;
        lf::ScreenRect window;
        std::vector<lf::ScreenRect> areas;
        lf::ScreenRect expected;
    };
    const Row rows[] = {
        {"inside", {50, 50, 350, 250}, {primary}, {50, 50, 350, 250}},
        {"partly off the right edge", {1200, 50, 1500, 250}, {primary}, {1200, 50, 1500, 250}},
        {"partly off the top-left corner", {-290, -190, 10, 10}, {primary}, {-290, -190, 10, 10}},
        {"on the second monitor", {1600, 100, 1900, 300}, {primary, second}, {1600, 100, 1900, 300}},
        {"on a monitor that is gone", {1600, 100, 1900, 300}, {primary}, {980, 100, 1280, 300}},
        {"far left and above", {-5000, -3000, -4700, -2800}, {primary}, {0, 0, 300, 200}},
        {"below the work area, over the taskbar", {100, 990, 400, 1100}, {primary}, {100, 874, 400, 984}},
        {"touching the right edge only", {1280, 10, 1580, 210}, {primary}, {980, 10, 1280, 210}},
        {"larger than the work area", {3000, 3000, 4500, 4200}, {primary}, {0, 0, 1500, 1200}},
        {"empty, outside", {3000, 3000, 3000, 3000}, {primary}, {1279, 983, 1279, 983}},
        {"empty, inside", {10, 10, 10, 10}, {primary}, {10, 10, 10, 10}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        lf::ScreenRect got = lf::KeepOnScreen(r.window, r.areas, primary);
        EXPECT_EQ(got.left, r.expected.left);
        EXPECT_EQ(got.top, r.expected.top);
        EXPECT_EQ(got.right, r.expected.right);
        EXPECT_EQ(got.bottom, r.expected.bottom);
    }
}

// A window whose monitor went goes onto the work area nearest to it, not
// onto the primary one; where it lies as the display change finds it.
TEST(CoreScreen, NearestArea) {
    const lf::ScreenRect primary{0, 0, 1280, 984};
    const lf::ScreenRect right{1280, 0, 2560, 1024};
    const lf::ScreenRect belowRight{2560, 1024, 3840, 2048};
    const lf::ScreenRect leftAbove{-1920, -1080, 0, 0};
    const lf::ScreenRect fallback{5, 5, 6, 6};
    struct Row {
        const char* what;
        lf::ScreenRect window;
        std::vector<lf::ScreenRect> areas;
        lf::ScreenRect nearest;  // and where KeepOnScreen then puts the window
        lf::ScreenRect placed;
    };
    const Row rows[] = {
        {"on one of them", {1600, 100, 1900, 300}, {primary, right}, right, {1600, 100, 1900, 300}},
        {"right of the primary, its monitor gone", {1600, 100, 1900, 300}, {primary, belowRight}, primary,
         {980, 100, 1280, 300}},
        {"nearer the one below to the right", {2700, 900, 3000, 1000}, {primary, belowRight}, belowRight,
         {2700, 1024, 3000, 1124}},
        {"far below the primary, nearer one beside it", {100, 3000, 400, 3100},
         {primary, {1000, 2900, 2000, 3200}}, {1000, 2900, 2000, 3200}, {1000, 3000, 1300, 3100}},
        {"left of and above the primary", {-900, -700, -600, -500}, {primary, leftAbove}, leftAbove,
         {-900, -700, -600, -500}},
        {"above, at equal distance: the first", {1230, -400, 1330, -300}, {primary, right}, primary,
         {1180, 0, 1280, 100}},
        {"empty window, beyond all", {9000, 0, 9000, 0}, {primary, right}, right, {2559, 0, 2559, 0}},
        {"no work areas", {10, 10, 20, 20}, {}, fallback, {10, 10, 20, 20}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        lf::ScreenRect got = lf::NearestArea(r.window, r.areas, fallback);
        EXPECT_EQ(got.left, r.nearest.left);
        EXPECT_EQ(got.top, r.nearest.top);
        EXPECT_EQ(got.right, r.nearest.right);
        EXPECT_EQ(got.bottom, r.nearest.bottom);
        if (r.areas.empty()) continue;
        lf::ScreenRect placed = lf::KeepOnScreen(r.window, r.areas, got);
        EXPECT_EQ(placed.left, r.placed.left);
        EXPECT_EQ(placed.top, r.placed.top);
        EXPECT_EQ(placed.right, r.placed.right);
        EXPECT_EQ(placed.bottom, r.placed.bottom);
    }
}

}  // namespace
