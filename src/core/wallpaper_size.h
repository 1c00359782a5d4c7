#pragma once
// Which size the wallpaper bitmap needs, from the placement the user chose
// for the desktop picture and the monitors' sizes in their own pixels.
#include <string>
#include <vector>

namespace lf {

// HKCU\Control Panel\Desktop: WallpaperStyle and TileWallpaper.
enum class WallpaperPlacement { Center, Tile, Stretch, Fit, Fill, Span, Unknown };

// The placement the two values name: tiled whenever TileWallpaper is 1
// (then Windows tiles the picture at its own size, whatever the style),
// else by WallpaperStyle (0 Center, 2 Stretch, 6 Fit, 10 Fill, 22 Span).
// A missing value is an empty text.
WallpaperPlacement PlacementOf(const std::string& style, const std::string& tile);

struct PixelSize {
    int width;
    int height;
};

// The smallest size, proportions kept, that Windows will only reduce or show
// 1:1 for this placement: covering every monitor for Fill and Stretch,
// fitting it for Fit, covering the whole virtual screen for Span. The
// photo's own size where Windows shows it unscaled (Center, tiled, unknown),
// where no monitor is known, and where the photo is not larger than that.
PixelSize WallpaperSize(WallpaperPlacement placement, PixelSize photo,
                        const std::vector<PixelSize>& monitors, PixelSize virtualScreen);

}  // namespace lf
