#include "core/wallpaper_size.h"

#include <algorithm>
#include <cstdint>

namespace lf {

namespace {

// ceil(a * b / c) for positive values.
int MulDivUp(int a, int b, int c) {
    return static_cast<int>((std::int64_t(a) * b + c - 1) / c);
}

// The photo scaled to the screen's width and to its height, proportions kept
// and rounded up so that Windows never has to enlarge it.
PixelSize ByWidth(PixelSize photo, PixelSize screen) {
    return {screen.width, MulDivUp(photo.height, screen.width, photo.width)};
}
PixelSize ByHeight(PixelSize photo, PixelSize screen) {
    return {MulDivUp(photo.width, screen.height, photo.height), screen.height};
}

PixelSize Cover(PixelSize photo, PixelSize screen) {
    PixelSize w = ByWidth(photo, screen);
    return w.height >= screen.height ? w : ByHeight(photo, screen);
}

PixelSize Fit(PixelSize photo, PixelSize screen) {
    PixelSize w = ByWidth(photo, screen);
    return w.height <= screen.height ? w : ByHeight(photo, screen);
}

}  // namespace

WallpaperPlacement PlacementOf(const std::string& style, const std::string& tile) {
    if (tile == "1") return WallpaperPlacement::Tile;
    if (style == "0") return WallpaperPlacement::Center;
    if (style == "2") return WallpaperPlacement::Stretch;
    if (style == "6") return WallpaperPlacement::Fit;
    if (style == "10") return WallpaperPlacement::Fill;
    if (style == "22") return WallpaperPlacement::Span;
    return WallpaperPlacement::Unknown;
}

PixelSize WallpaperSize(WallpaperPlacement placement, PixelSize photo,
                        const std::vector<PixelSize>& monitors, PixelSize virtualScreen) {
    if (photo.width <= 0 || photo.height <= 0) return photo;
    PixelSize need{0, 0};
    auto widen = [&need](PixelSize s) {
        // The size that serves every monitor: the largest of their needs.
        if (s.width > need.width) need = s;
    };
    switch (placement) {
        case WallpaperPlacement::Fill:
        case WallpaperPlacement::Stretch:
            for (PixelSize m : monitors)
                if (m.width > 0 && m.height > 0) widen(Cover(photo, m));
            break;
        case WallpaperPlacement::Fit:
            for (PixelSize m : monitors)
                if (m.width > 0 && m.height > 0) widen(Fit(photo, m));
            break;
        case WallpaperPlacement::Span:
            if (virtualScreen.width > 0 && virtualScreen.height > 0)
                need = Cover(photo, virtualScreen);
            break;
        default:
            break;
    }
    if (need.width <= 0 || need.width >= photo.width || need.height >= photo.height) return photo;
    return need;
}

}  // namespace lf
