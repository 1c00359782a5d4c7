#include "core/photo_frame.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The caption's corner for photos from too small to large, at the DPIs of
// 100 % to 200 %; the text as measured at that DPI.
TEST(PhotoFrame, CaptionPlaceInTheLowerRightOrNone) {
    const struct {
        const char* name;
        lf::ScreenRect area;
        int textW, textH, dpi;
        std::optional<lf::CaptionPoint> expected;
    } cases[] = {
        {"large photo, 96 DPI", {0, 0, 640, 480}, 100, 12, 96, lf::CaptionPoint{531, 459}},
        {"photo drawn off the origin", {50, 20, 690, 500}, 100, 12, 96, lf::CaptionPoint{581, 479}},
        {"120 DPI", {0, 0, 640, 480}, 125, 15, 120, lf::CaptionPoint{504, 454}},
        {"144 DPI", {0, 0, 640, 480}, 150, 18, 144, lf::CaptionPoint{476, 448}},
        {"192 DPI", {0, 0, 1280, 960}, 200, 24, 192, lf::CaptionPoint{1062, 918}},
        {"just wide enough", {0, 0, 117, 100}, 100, 12, 96, lf::CaptionPoint{8, 79}},
        {"a pixel too narrow", {0, 0, 116, 100}, 100, 12, 96, std::nullopt},
        {"just high enough", {0, 0, 300, 29}, 100, 12, 96, lf::CaptionPoint{191, 8}},
        {"a pixel too low", {0, 0, 300, 28}, 100, 12, 96, std::nullopt},
        {"fits at 96 DPI, not with 192's margin", {0, 0, 130, 40}, 100, 12, 192, std::nullopt},
        {"no photo", {0, 0, 0, 0}, 100, 12, 96, std::nullopt},
        {"no text", {0, 0, 640, 480}, 0, 0, 96, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<lf::CaptionPoint> got = lf::CaptionPlace(c.area, c.textW, c.textH, c.dpi);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->x, c.expected->x);
        EXPECT_EQ(got->y, c.expected->y);
        // Text and shadow inside the area, the margin kept on the right and below.
        const int shadow = lf::CaptionShadow(c.dpi), margin = lf::CaptionMargin(c.dpi);
        EXPECT_GE(got->x, c.area.left + margin);
        EXPECT_EQ(got->x + c.textW + shadow, c.area.right - margin);
        EXPECT_EQ(got->y + c.textH + shadow, c.area.bottom - margin);
    }
    EXPECT_EQ(lf::CaptionFontHeight(96), -12);
    EXPECT_EQ(lf::CaptionFontHeight(144), -18);
    EXPECT_EQ(lf::CaptionFontHeight(192), -24);
}

TEST(PhotoFrame, FadeLengthAndWeight) {
    const struct {
        int interval, duration;
    } lengths[] = {{600000, 300}, {900, 300}, {899, 299}, {600, 200}, {500, 166}, {0, 0}, {-5, 0}};
    for (const auto& l : lengths) EXPECT_EQ(lf::FadeDuration(l.interval), l.duration) << l.interval;
    const struct {
        long long elapsed;
        int duration, weight;
    } weights[] = {{0, 300, 0}, {-10, 300, 0}, {150, 300, 128}, {299, 300, 255}, {300, 300, 256},
                   {5000, 300, 256}, {0, 0, 256}, {75, 150, 128}};
    for (const auto& w : weights)
        EXPECT_EQ(lf::FadeWeight(w.elapsed, w.duration), w.weight) << w.elapsed << "/" << w.duration;
}

// The old photo in the new window: fitted as the window draws a photo,
// then centred.
TEST(PhotoFrame, OldPhotoCentredInTheNewClient) {
    const struct {
        const char* name;
        int w, h;
        lf::ClientSize client;
        lf::ScreenRect expected;
    } cases[] = {
        {"wide into wider: same height, bars left and right", 266, 200, {400, 200}, {67, 0, 333, 200}},
        {"wide into narrower: bars above and below", 266, 200, {100, 200}, {0, 62, 100, 137}},
        {"tall into wide", 100, 200, {266, 200}, {83, 0, 183, 200}},
        {"same shape", 266, 200, {266, 200}, {0, 0, 266, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lf::ScreenRect r = lf::CentredFit(c.w, c.h, c.client);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

}  // namespace
