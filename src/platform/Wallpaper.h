#pragma once
// What decides the wallpaper bitmap's size: the placement the user chose and
// the monitors in their own pixels; and a file's stamp, to tell whether the
// wallpaper file is still the one we wrote.
#include <cstdint>
#include <vector>

#include "core/wallpaper_size.h"
#include "platform/file_io.h"

namespace lf {

// From HKCU\Control Panel\Desktop (WallpaperStyle, TileWallpaper).
WallpaperPlacement CurrentWallpaperPlacement();

// Each monitor's mode in device pixels, whatever the program's DPI awareness.
std::vector<PixelSize> MonitorPixelSizes();
// The box around all monitors, in device pixels.
PixelSize VirtualScreenPixels();

// A file's size and last write time; all zero when it is not there.
struct FileStamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    bool operator==(const FileStamp& o) const { return size == o.size && written == o.written; }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
FileStamp StampOf(const FilePath& path);

}  // namespace lf
