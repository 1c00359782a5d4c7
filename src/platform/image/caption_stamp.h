#pragma once
// The date caption drawn into a picture's pixels, where no device context
// may be had (the worker composing the wallpaper): the glyphs are drawn once
// by the GUI thread in the caption's font and handed over as coverage masks.
#include <array>
#include <string>
#include <vector>

#include "core/screen_geometry.h"
#include "platform/image/bitmap.h"

namespace lf {

// The characters a date caption uses, each a coverage mask (0 none to 255
// full) of the font's cell height, as the font draws it.
struct CaptionGlyphs {
    static constexpr char kChars[] = "0123456789/: ";
    struct Glyph {
        int width = 0;
        std::vector<unsigned char> coverage;  // width x height, rows top-down
    };
    int height = 0;
    int dpi = 96;  // what the font and the caption's margin are scaled to
    std::array<Glyph, sizeof kChars - 1> glyphs;

    const Glyph* Of(char c) const;
    // The text's width, or -1 when it has a character there is no glyph for.
    int TextWidth(const std::string& text) const;
};

// Draws text into the 24-bit picture in area's lower right corner, as
// CaptionPlace puts it: a dark shadow, then light text, each laid over the
// pixels by its coverage. Nothing where the area cannot hold it or the text
// has a character without a glyph; area may reach past the picture, which
// clips it.
void StampCaption(Dib& picture, const CaptionGlyphs& glyphs, const std::string& text,
                  const ScreenRect& area);

}  // namespace lf
