#include "platform/Caption.h"

#include "core/photo_frame.h"

namespace lf {

HFONT CaptionFont::Get(HFONT formFont, int dpi) {
    if (font_ && base_ == formFont && dpi_ == dpi) return static_cast<HFONT>(font_.get());
    LOGFONTW face{};
    if (!formFont || !GetObjectW(formFont, sizeof face, &face)) return nullptr;
    face.lfHeight = CaptionFontHeight(dpi);
    face.lfWidth = 0;
    font_.reset(CreateFontIndirectW(&face));
    base_ = formFont;
    dpi_ = dpi;
    return static_cast<HFONT>(font_.get());
}

void DrawCaption(HDC dc, const ScreenRect& area, const std::string& text, HFONT font, int dpi) {
    if (text.empty() || !font) return;
    const std::wstring wide = WidenProgram(text);
    SelectScope selected(dc, font);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size)) return;
    std::optional<CaptionPoint> at = CaptionPlace(area, size.cx, size.cy, dpi);
    if (!at) return;
    const int shadow = CaptionShadow(dpi);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(24, 24, 24));
    TextOutW(dc, at->x + shadow, at->y + shadow, wide.c_str(), int(wide.size()));
    SetTextColor(dc, RGB(248, 248, 248));
    TextOutW(dc, at->x, at->y, wide.c_str(), int(wide.size()));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

}  // namespace lf
