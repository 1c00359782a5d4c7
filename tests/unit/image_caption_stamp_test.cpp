#include "platform/image/caption_stamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Glyphs 3 x 5, full for every character but the blank.
lf::CaptionGlyphs Blocks() {
    lf::CaptionGlyphs g;
    g.height = 5;
    g.dpi = 96;
    for (std::size_t i = 0; i < g.glyphs.size(); ++i) {
        g.glyphs[i].width = 3;
        g.glyphs[i].coverage.assign(15, lf::CaptionGlyphs::kChars[i] == ' ' ? 0 : 255);
    }
    return g;
}

lf::Dib Grey(int w, int h) {
    lf::Dib d;
    lf::ResetPixels(d, w, h, 24);
    std::memset(d.bits.data(), 128, d.bits.size());
    return d;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The rectangle of pixels no longer grey.
Box Changed(const lf::Dib& d) {
    Box b;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (d.Row(y)[3 * x] != 128) {
                b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

// Into a monitor's work area of the desktop's picture: the lower right
// corner, the margin kept, light text over its dark shadow; nothing where
// it does not fit or a character has no glyph.
TEST(StampCaption, LowerRightOfTheAreaOrNothing) {
    const lf::CaptionGlyphs glyphs = Blocks();
    const std::string text = "2024/05/03 14:22";  // 16 glyphs, 48 pixels
    lf::Dib d = Grey(200, 80);
    lf::StampCaption(d, glyphs, text, {100, 0, 200, 60});  // the taskbar below 60
    Box b = Changed(d);
    EXPECT_EQ(b.right, 200 - 8);
    EXPECT_EQ(b.bottom, 60 - 8);
    EXPECT_EQ(b.left, 200 - 8 - 49);
    EXPECT_EQ(b.top, 60 - 8 - 6);
    EXPECT_EQ(d.Row(b.top)[3 * b.left], 248) << "light text at its first pixel";
    EXPECT_EQ(d.Row(b.bottom - 1)[3 * (b.right - 1)], 24) << "the shadow below and right of it";
    EXPECT_EQ(d.Row(b.top)[3 * (b.left + 30 + 1)], 128) << "the blank shows the photo";

    const struct {
        const char* name;
        lf::ScreenRect area;
        std::string text;
    } none[] = {
        {"a pixel too narrow", {0, 0, 48 + 1 + 16 - 1, 80}, text},
        {"a pixel too low", {0, 0, 200, 5 + 1 + 16 - 1}, text},
        {"no glyph", {0, 0, 200, 80}, "2024-05-03"},
        {"empty", {0, 0, 200, 80}, ""},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.name);
        lf::Dib e = Grey(200, 80);
        lf::StampCaption(e, glyphs, c.text, c.area);
        EXPECT_EQ(Changed(e).right, -1);
    }
    // An area reaching past the picture draws what falls inside it.
    lf::Dib clipped = Grey(100, 40);
    lf::StampCaption(clipped, glyphs, text, {0, 0, 130, 50});
    Box c = Changed(clipped);
    EXPECT_EQ(c.left, 130 - 8 - 49);
    EXPECT_EQ(c.top, 50 - 8 - 6);
    EXPECT_EQ(c.right, 100);
    EXPECT_EQ(c.bottom, 40);
}

}  // namespace
