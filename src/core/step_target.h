#pragma once
// What a step prepared ahead was made for, and whether it still fits the
// step that comes: anything here that changed since makes it useless.
#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_geometry.h"
#include "core/desktop_layout.h"
#include "core/slideshow.h"
#include "core/wallpaper_size.h"

namespace lf {

// A file's size and last write time; all zero when it is not there.
struct FileStamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    bool operator==(const FileStamp& o) const { return size == o.size && written == o.written; }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

enum class StepMode { Window, Wallpaper };

struct StepTarget {
    // The order's revision it was asked at (SlideOrder::Revision), and the
    // entry the order named then.
    std::uint64_t revision = 0;
    int index = -1;
    std::string path;
    FileStamp stamp;
    StepMode mode = StepMode::Window;
    // Window: the client the photo is fitted into, the side it keeps, and
    // the window and the work area that bound the fit.
    ClientSize client{0, 0};
    ScreenRect window{0, 0, 0, 0};
    ScreenRect workArea{0, 0, 0, 0};
    std::string sizePolicy;
    // Wallpaper: what decides the bitmap's size, and the file it replaces.
    WallpaperPlacement placement = WallpaperPlacement::Unknown;
    std::vector<PixelSize> monitors;
    PixelSize virtualScreen{0, 0};
    std::string file;
    // Placed by the program itself (PlacesItself): the monitors in monitor
    // order, where Windows starts the bitmap, the desktop's colour, and
    // with perMonitor one entry a monitor (index and path above are the
    // primary's).
    WallpaperFit fit = WallpaperFit::System;
    bool perMonitor = false;
    bool caption = false;  // the date taken in each monitor's lower right corner
    std::vector<MonitorArea> areas;
    TileStart tileStart = TileStart::VirtualTopLeft;
    std::uint32_t desktopColour = 0;
    std::vector<int> indices;
    std::vector<std::string> paths;
    std::vector<FileStamp> stamps;
};

// Whether the step writes the one bitmap over the virtual screen.
inline bool Composed(const StepTarget& t) {
    return t.mode == StepMode::Wallpaper && PlacesItself(t.fit, t.perMonitor, t.caption);
}

// Whether what was made for `made` may be shown for the step `now`
// describes. Only what the mode uses counts.
bool StillRight(const StepTarget& made, const StepTarget& now);

}  // namespace lf
