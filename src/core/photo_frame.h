#pragma once
// What the photo window draws besides the photo: the date caption's place
// and font size, and the fade from one photo to the next (its length, how
// far it is, where the old photo lies in the new window).
#include <optional>

#include "core/screen_geometry.h"
#include "core/slideshow.h"

namespace lf {

// The caption's font: 9 points at the DPI, as a font height (negative: the
// character height without the internal leading).
int CaptionFontHeight(int dpi);

// The margin kept from the area's lower right corner (8 pixels at 96 DPI)
// and how far the shadow lies below and to the right of the text (1 pixel
// at 96 DPI, never less).
int CaptionMargin(int dpi);
int CaptionShadow(int dpi);

struct CaptionPoint {
    int x, y;  // where the text starts; its shadow is CaptionShadow further
};

// Where a text of textWidth x textHeight goes in the lower right corner of
// area (a photo as drawn, a monitor's work area): the text and its shadow
// inside the area, the margin from its right and bottom edges. Nothing when
// the area cannot hold the text with the margin on every side.
std::optional<CaptionPoint> CaptionPlace(const ScreenRect& area, int textWidth, int textHeight,
                                         int dpi);

// A fade lasts 300 ms, or a third of the interval when that is shorter.
constexpr int kFadeMs = 300;
int FadeDuration(int intervalMs);

// How much of the new photo a frame shows, 0 to 256, elapsed ms into a fade
// of duration ms; 256 once it is over (and for a duration of 0 or less).
int FadeWeight(long long elapsedMs, int durationMs);

// The old photo (width x height as shown) fitted into the new client, as the
// window would draw it there, and centred in it.
ScreenRect CentredFit(int width, int height, ClientSize client);

}  // namespace lf
