#pragma once
// What decides the wallpaper bitmap's size: the placement the user chose and
// the monitors in their own pixels; and a file's stamp, to tell whether the
// wallpaper file is still the one we wrote.
#include <cstdint>
#include <vector>

#include "core/desktop_layout.h"
#include "core/step_target.h"
#include "core/wallpaper_size.h"
#include "platform/file_io.h"
#include "platform/win32.h"

namespace lf {

// From HKCU\Control Panel\Desktop (WallpaperStyle, TileWallpaper).
WallpaperPlacement CurrentWallpaperPlacement();

// Each monitor's mode in device pixels, whatever the program's DPI awareness.
std::vector<PixelSize> MonitorPixelSizes();
// The box around all monitors, in device pixels.
PixelSize VirtualScreenPixels();

FileStamp StampOf(const FilePath& path);

// The monitors' rectangles in device pixels, the primary marked, as Windows
// lists them.
std::vector<MonitorArea> MonitorAreas();

// Where this Windows starts a tiled or spanned bitmap (see TileStart), and
// the style values that show a bitmap of the virtual screen's size 1:1:
// Span from Windows 8 on and under Wine, tiled on Windows 7 and before.
TileStart WallpaperTileStart();
struct WallpaperStyleValues {
    std::string style;  // WallpaperStyle
    std::string tile;   // TileWallpaper
};
WallpaperStyleValues OwnPlacementStyle(TileStart start);

// The desktop's wallpaper as HKCU\Control Panel\Desktop holds it.
struct DesktopWallpaper {
    std::string file;
    WallpaperStyleValues values;
};
DesktopWallpaper ReadDesktopWallpaper();
// Writes both values; raises "壁紙の表示方法を変更できません" when the key
// takes neither.
void WriteWallpaperStyle(const WallpaperStyleValues& values);

// The desktop's colour (COLOR_DESKTOP) as 0x00RRGGBB.
std::uint32_t DesktopColour();

// Asks for the messages after which the desktop may need its wallpaper
// again: resume from sleep (RegisterSuspendResumeNotification, Windows 8
// on) and session unlock (WTSRegisterSessionNotification). Both looked up
// at run time; what is missing is left out.
class DesktopNotifications {
public:
    DesktopNotifications() = default;
    ~DesktopNotifications() { Stop(); }
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;
    void Start(HWND window);
    void Stop();

private:
    HWND window_ = nullptr;
    void* power_ = nullptr;
    bool session_ = false;
};

// WM_WTSSESSION_CHANGE and its unlock, and the power messages of a resume.
constexpr UINT kWmSessionChange = 0x02B1;
constexpr WPARAM kSessionUnlock = 0x8;
bool IsResume(WPARAM event);

}  // namespace lf
