#include "core/photo_frame.h"

#include <algorithm>

namespace lf {

int CaptionFontHeight(int dpi) { return -ScaleToDpi(12, dpi); }  // 9 pt = 12 px at 96 DPI

int CaptionMargin(int dpi) { return ScaleToDpi(8, dpi); }

int CaptionShadow(int dpi) { return std::max(1, ScaleToDpi(1, dpi)); }

std::optional<CaptionPoint> CaptionPlace(const ScreenRect& area, int textWidth, int textHeight,
                                         int dpi) {
    const int margin = CaptionMargin(dpi), shadow = CaptionShadow(dpi);
    const long long boxW = static_cast<long long>(textWidth) + shadow;
    const long long boxH = static_cast<long long>(textHeight) + shadow;
    if (textWidth <= 0 || textHeight <= 0 ||
        boxW + 2LL * margin > static_cast<long long>(area.right) - area.left ||
        boxH + 2LL * margin > static_cast<long long>(area.bottom) - area.top)
        return std::nullopt;
    return CaptionPoint{static_cast<int>(area.right - margin - boxW),
                        static_cast<int>(area.bottom - margin - boxH)};
}

int FadeDuration(int intervalMs) { return std::clamp(intervalMs / 3, 0, kFadeMs); }

int FadeWeight(long long elapsedMs, int durationMs) {
    if (durationMs <= 0 || elapsedMs >= durationMs) return 256;
    if (elapsedMs <= 0) return 0;
    return static_cast<int>(elapsedMs * 256 / durationMs);
}

ScreenRect CentredFit(int width, int height, ClientSize client) {
    DrawRect d = ProportionalDrawSize(width, height, client.width, client.height, true);
    const int left = (client.width - d.width) / 2, top = (client.height - d.height) / 2;
    return {left, top, left + d.width, top + d.height};
}

}  // namespace lf
