#include "core/screen_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace lf {

namespace {

int RoundedQuotient(std::int64_t n, std::int64_t d) {
    std::int64_t q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
    return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

int DpiOrLayout(int dpi) { return dpi > 0 ? dpi : kLayoutDpi; }

// The coordinate of an edge that keeps [start, start + size) inside [lo, hi)
// where it fits, else at lo.
int Within(int start, std::int64_t size, int lo, int hi) {
    std::int64_t s = std::min<std::int64_t>(start, hi - size);
    return static_cast<int>(std::max<std::int64_t>(s, lo));
}

}  // namespace

int ScaleToDpi(int value, int dpi) {
    return RoundedQuotient(static_cast<std::int64_t>(value) * DpiOrLayout(dpi), kLayoutDpi);
}

int UnscaleFromDpi(int value, int dpi) {
    return RoundedQuotient(static_cast<std::int64_t>(value) * kLayoutDpi, DpiOrLayout(dpi));
}

ScreenRect KeepOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                        const ScreenRect& primary) {
    std::int64_t w = static_cast<std::int64_t>(window.right) - window.left;
    std::int64_t h = static_cast<std::int64_t>(window.bottom) - window.top;
    std::int64_t right = window.left + std::max<std::int64_t>(w, 1);
    std::int64_t bottom = window.top + std::max<std::int64_t>(h, 1);
    for (const ScreenRect& a : workAreas)
        if (window.left < a.right && a.left < right && window.top < a.bottom && a.top < bottom)
            return window;
    int left = Within(window.left, right - window.left, primary.left, primary.right);
    int top = Within(window.top, bottom - window.top, primary.top, primary.bottom);
    return {left, top, static_cast<int>(left + w), static_cast<int>(top + h)};
}

ScreenRect NearestArea(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                       const ScreenRect& fallback) {
    // The gap along each axis, 0 where they overlap.
    auto gap = [](std::int64_t lo1, std::int64_t hi1, std::int64_t lo2, std::int64_t hi2) {
        return std::max<std::int64_t>({0, lo2 - hi1, lo1 - hi2});
    };
    const ScreenRect* best = nullptr;
    std::int64_t bestDistance = 0;
    for (const ScreenRect& a : workAreas) {
        std::int64_t dx = gap(window.left, std::max(window.right, window.left + 1), a.left, a.right);
        std::int64_t dy = gap(window.top, std::max(window.bottom, window.top + 1), a.top, a.bottom);
        std::int64_t d = dx * dx + dy * dy;
        if (!best || d < bestDistance) best = &a, bestDistance = d;
    }
    return best ? *best : fallback;
}

}  // namespace lf
