#include "platform/UiFont.h"

#include "core/screen_geometry.h"

namespace lf {

std::wstring UiFontFace() { return WidenProgram("ＭＳ Ｐゴシック"); }

int UiFontHeight(int points, int dpi) { return -MulDiv(points, dpi > 0 ? dpi : kLayoutDpi, 72); }

UniqueGdiObject MakeUiFont(int points, int dpi) {
    return UniqueGdiObject(CreateFontW(UiFontHeight(points, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, UiFontFace().c_str()));
}

}  // namespace lf
