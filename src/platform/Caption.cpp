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

std::shared_ptr<const CaptionGlyphs> MakeCaptionGlyphs(int dpi) {
    // The face the forms' font has (TForm::BeginLayout).
    UniqueGdiObject font(CreateFontW(CaptionFontHeight(dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                     WidenProgram("ＭＳ Ｐゴシック").c_str()));
    UniqueDc dc(CreateCompatibleDC(nullptr));
    if (!font || !dc) return nullptr;
    SelectScope selected(dc.get(), font.get());
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc.get(), &metrics) || metrics.tmHeight <= 0) return nullptr;
    auto glyphs = std::make_shared<CaptionGlyphs>();
    glyphs->height = metrics.tmHeight;
    glyphs->dpi = dpi;
    const int cell = metrics.tmMaxCharWidth * 2 + metrics.tmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cell;
    info.bmiHeader.biHeight = -metrics.tmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return nullptr;
    SelectScope drawing(dc.get(), bitmap.get());
    SetBkMode(dc.get(), OPAQUE);
    SetBkColor(dc.get(), RGB(0, 0, 0));
    SetTextColor(dc.get(), RGB(255, 255, 255));
    for (std::size_t i = 0; i < glyphs->glyphs.size(); ++i) {
        const wchar_t c = static_cast<wchar_t>(CaptionGlyphs::kChars[i]);
        SIZE size{};
        if (!GetTextExtentPoint32W(dc.get(), &c, 1, &size) || size.cx <= 0 || size.cx > cell) return nullptr;
        RECT all{0, 0, cell, metrics.tmHeight};
        ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &all, &c, 1, nullptr);
        GdiFlush();
        CaptionGlyphs::Glyph& g = glyphs->glyphs[i];
        g.width = size.cx;
        g.coverage.resize(std::size_t(size.cx) * std::size_t(metrics.tmHeight));
        const auto* px = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < metrics.tmHeight; ++y)
            for (int x = 0; x < size.cx; ++x)
                g.coverage[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)] =
                    static_cast<unsigned char>(px[std::size_t(y) * std::size_t(cell) + std::size_t(x)] >> 8);
    }
    return glyphs;
}

}  // namespace lf
