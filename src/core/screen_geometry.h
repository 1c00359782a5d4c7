#pragma once
// Screen geometry without a window system: sizes between a layout's units
// (96 dots per inch) and a screen's pixels, and keeping a window reachable.
#include <vector>

namespace lf {

constexpr int kLayoutDpi = 96;

// value × dpi / 96 and back, rounded to the nearest pixel (halves away from
// zero), so that a size scaled and unscaled again comes back unchanged and a
// stored size does not creep from one start to the next. A dpi of 0 or less
// counts as 96.
int ScaleToDpi(int value, int dpi);
int UnscaleFromDpi(int value, int dpi);

struct ScreenRect {
    int left, top, right, bottom;
};

// Where a window goes at start: where it was, if any part of it lies on one
// of the work areas; otherwise moved onto the primary one, keeping its size
// (inside it where it fits, else at its top-left corner). An empty rectangle
// counts as its top-left pixel.
ScreenRect KeepOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                        const ScreenRect& primary);

// The work area nearest to the window (the least distance between the two
// rectangles; the first of equals), or fallback when there is none. A
// window whose monitor went goes onto it with KeepOnScreen.
ScreenRect NearestArea(const ScreenRect& window, const std::vector<ScreenRect>& workAreas,
                       const ScreenRect& fallback);

}  // namespace lf
