#pragma once
// What decides the wallpaper bitmap's size: the placement the user chose and
// the monitors in their own pixels; and a file's stamp, to tell whether the
// wallpaper file is still the one we wrote.
#include <cstdint>
#include <vector>

#include "core/step_target.h"
#include "core/wallpaper_size.h"
#include "platform/file_io.h"

namespace lf {

// From HKCU\Control Panel\Desktop (WallpaperStyle, TileWallpaper).
WallpaperPlacement CurrentWallpaperPlacement();

// Each monitor's mode in device pixels, whatever the program's DPI awareness.
std::vector<PixelSize> MonitorPixelSizes();
// The box around all monitors, in device pixels.
PixelSize VirtualScreenPixels();

FileStamp StampOf(const FilePath& path);

}  // namespace lf
