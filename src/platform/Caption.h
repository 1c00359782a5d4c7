#pragma once
// The date caption, drawn over a photo: light text on a dark shadow in the
// lower right corner, in the forms' font at 9 points.
#include <memory>
#include <string>

#include "core/screen_geometry.h"
#include "platform/image/caption_stamp.h"
#include "platform/win32.h"

namespace lf {

// The caption's font at a DPI, made from the form's font and kept until the
// DPI or the form's font changes.
class CaptionFont {
public:
    HFONT Get(HFONT formFont, int dpi);

private:
    UniqueGdiObject font_;
    HFONT base_ = nullptr;
    int dpi_ = 0;
};

// Draws text into dc in area's lower right corner (CaptionPlace); nothing
// where the area cannot hold it.
void DrawCaption(HDC dc, const ScreenRect& area, const std::string& text, HFONT font, int dpi);

// The caption's characters in the forms' font at 9 points at dpi, as
// coverage masks, for a caption drawn where there is no device context
// (StampCaption); null when the system refuses the font or the picture.
std::shared_ptr<const CaptionGlyphs> MakeCaptionGlyphs(int dpi);

}  // namespace lf
