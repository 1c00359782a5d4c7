#pragma once
// The desktop as the wallpaper sees it: the monitors in physical pixels, the
// one bitmap over all of them, which picture goes where on each, and where
// Windows starts a tiled or spanned wallpaper.
#include <string>
#include <vector>

#include "core/screen_geometry.h"
#include "core/wallpaper_size.h"

namespace lf {

// "壁紙の設定": Windows places the picture as the user chose, or the program
// fills each monitor itself, or fits the whole photo over blurred bars.
// Stored as "", "fill" or "whole"; any other text reads as the first.
enum class WallpaperFit { System, Fill, Whole };
WallpaperFit FitOf(const std::string& text);
std::string FitText(WallpaperFit fit);

// Whether the program writes the bitmap over the whole virtual screen itself
// (and sets the styles that show it 1:1), rather than one picture for Windows
// to place.
// The date caption is drawn into each monitor's picture, so it too needs it.
inline bool PlacesItself(WallpaperFit fit, bool perMonitor, bool caption = false) {
    return fit != WallpaperFit::System || perMonitor || caption;
}

// A monitor's rectangle in desktop coordinates, in its own (physical) pixels;
// the primary one has its top-left at 0,0.
struct MonitorArea {
    ScreenRect rect;
    bool primary = false;
    // Its work area (the part no taskbar covers), in the same pixels; empty
    // where unknown, and then the whole monitor.
    ScreenRect work{0, 0, 0, 0};
};

// The monitors in the order a step hands out photos: left to right, then top
// to bottom (by left edge, then top edge).
std::vector<MonitorArea> InMonitorOrder(std::vector<MonitorArea> monitors);
// Where the primary monitor is in that list; 0 when none is marked.
int PrimaryAt(const std::vector<MonitorArea>& monitors);
// The box around all monitors.
ScreenRect VirtualRect(const std::vector<MonitorArea>& monitors);

// Where Windows puts the bitmap's top-left pixel when it tiles it.
// Windows 7 (and Vista, XP): at the primary monitor's top-left, desktop 0,0;
// what lies left of or above it shows the bitmap's other end, wrapped
// (Raymond Chen, "How do I put a different wallpaper on each monitor?",
// The Old New Thing, 2007-09-24). Windows 8, 10 and 11 tile and span from
// the virtual screen's top-left, and "Span" (WallpaperStyle 22, from Windows
// 8 on) lays a bitmap of the virtual screen's size on it 1:1. Wine 8 reads
// TileWallpaper only: it tiles from the virtual screen's top-left, else
// centres the bitmap on the virtual screen, 1:1 for one of its size.
enum class TileStart { PrimaryTopLeft, VirtualTopLeft };

// The one bitmap over the virtual screen: its size, and how far its content
// is turned round (columns, rows) so that Windows shows desktop pixel x, y at
// bitmap column (x - left + shiftX) mod width, likewise for rows.
struct DesktopBitmap {
    int width = 0;
    int height = 0;
    int shiftX = 0;
    int shiftY = 0;
    ScreenRect desktop{0, 0, 0, 0};  // the virtual screen
};
DesktopBitmap BitmapFor(const std::vector<MonitorArea>& monitors, TileStart start);

// The rectangles of the bitmap that show rect (in desktop coordinates): one,
// or up to four where the turn wraps it round the bitmap's edges.
std::vector<ScreenRect> BitmapPieces(const DesktopBitmap& bitmap, const ScreenRect& rect);

// How one monitor shows its photo.
enum class MonitorFill {
    Fill,     // cover the monitor, the photo's centre kept
    Whole,    // fit the whole photo, blurred bars around it
    Fit,      // fit the whole photo on the desktop colour
    Stretch,  // the photo at the monitor's size, proportions lost
    Center,   // at its own size, centred, on the desktop colour
};
// "Windows の表示方法に従う" places each monitor's picture as the user's
// placement would; tiled shows it centred, spanned and unknown fill.
MonitorFill FillFor(WallpaperFit fit, WallpaperPlacement user);

// Where a photo of the given size goes on a monitor: the photo scaled to
// `scaled` (the sides as shown), of which the part from `crop` (x, y, and
// the monitor's or a smaller size) is drawn at `at` in the monitor's own
// coordinates. What `at` does not cover is background (bars or colour).
struct MonitorPicture {
    PixelSize scaled{0, 0};
    ScreenRect crop{0, 0, 0, 0};  // in the scaled photo
    ScreenRect at{0, 0, 0, 0};    // in the monitor
};
MonitorPicture PlacePhoto(MonitorFill fill, PixelSize photo, PixelSize monitor);

// The blurred bars: the photo reduced to cover the monitor at a small size
// (its shorter side kBarsSide pixels at most), blurred by three box passes
// of BarsRadius, then enlarged to the monitor.
constexpr int kBarsSide = 160;
PixelSize BarsSize(PixelSize monitor);
// About 2 % of the monitor's shorter side, at the bars' small size; 1 at
// least.
int BarsRadius(PixelSize monitor, PixelSize bars);

}  // namespace lf
