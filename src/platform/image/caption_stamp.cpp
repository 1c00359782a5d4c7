#include "platform/image/caption_stamp.h"

#include <cstring>
#include <optional>

#include "core/photo_frame.h"

namespace lf {

const CaptionGlyphs::Glyph* CaptionGlyphs::Of(char c) const {
    const char* at = c ? std::strchr(kChars, c) : nullptr;
    return at ? &glyphs[std::size_t(at - kChars)] : nullptr;
}

int CaptionGlyphs::TextWidth(const std::string& text) const {
    int width = 0;
    for (char c : text) {
        const Glyph* g = Of(c);
        if (!g) return -1;
        width += g->width;
    }
    return width;
}

namespace {

// One glyph's coverage laid over the picture at x, y in colour (B, G, R).
void Lay(Dib& picture, const CaptionGlyphs::Glyph& g, int height, int x, int y,
         const unsigned char colour[3]) {
    if (g.width <= 0 || g.coverage.size() < std::size_t(g.width) * std::size_t(height)) return;
    for (int gy = 0; gy < height; ++gy) {
        const int py = y + gy;
        if (py < 0 || py >= picture.height) continue;
        unsigned char* row = picture.Row(py);
        for (int gx = 0; gx < g.width; ++gx) {
            const int px = x + gx;
            const unsigned a = g.coverage[std::size_t(gy) * std::size_t(g.width) + std::size_t(gx)];
            if (px < 0 || px >= picture.width || a == 0) continue;
            unsigned char* p = row + std::size_t(px) * 3;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * (255 - a) + colour[c] * a + 127) / 255);
        }
    }
}

}  // namespace

void StampCaption(Dib& picture, const CaptionGlyphs& glyphs, const std::string& text,
                  const ScreenRect& area) {
    if (picture.bitsPerPixel != 24 || picture.empty() || text.empty()) return;
    const int width = glyphs.TextWidth(text);
    std::optional<CaptionPoint> at = CaptionPlace(area, width, glyphs.height, glyphs.dpi);
    if (!at) return;
    const int shadow = CaptionShadow(glyphs.dpi);
    // The colours of the window's caption (platform/Caption.cpp), as B, G, R.
    static const unsigned char kDark[3] = {24, 24, 24}, kLight[3] = {248, 248, 248};
    for (const unsigned char* colour : {kDark, kLight}) {
        const int off = colour == kDark ? shadow : 0;
        int x = at->x + off;
        for (char c : text) {
            const CaptionGlyphs::Glyph& g = *glyphs.Of(c);
            Lay(picture, g, glyphs.height, x, at->y + off, colour);
            x += g.width;
        }
    }
}

}  // namespace lf
