#pragma once
// The forms' UI font, ＭＳ Ｐゴシック: the forms, the message boxes and the
// search's progress window all use it.
#include <string>

#include "platform/win32.h"

namespace lf {

// The size the forms and the boxes use.
constexpr int kUiFontPoints = 9;

// Its face name, for a dialog template, which names its font.
std::wstring UiFontFace();

// Its height at points scaled to dpi (0 or less counts as 96), as LOGFONT's
// lfHeight takes it: negative, the character's height in pixels.
int UiFontHeight(int points, int dpi);

// The font at points scaled to dpi; empty when it cannot be made.
UniqueGdiObject MakeUiFont(int points, int dpi);

}  // namespace lf
