#include "platform/Wallpaper.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace lf {

namespace {

// A REG_SZ value as text; empty when missing or of another type.
std::string StringValue(HKEY key, const char* name) {
    char buffer[64] = {};
    DWORD type = 0, bytes = sizeof buffer - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    return std::string(buffer);  // up to the first zero
}

struct Monitor {
    RECT device;  // in device pixels
};

struct MonitorList {
    std::vector<Monitor> monitors;
    std::exception_ptr error;  // carried past the enumeration, raised after it
};

void AddMonitorTo(std::vector<Monitor>& list, HMONITOR monitor) {
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return;
    RECT r = info.rcMonitor;
    // The mode is in device pixels even where the monitor's rectangle is
    // scaled for a program that is not DPI aware.
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth > 0 &&
        mode.dmPelsHeight > 0) {
        const LONG x = (mode.dmFields & DM_POSITION) ? mode.dmPosition.x : r.left;
        const LONG y = (mode.dmFields & DM_POSITION) ? mode.dmPosition.y : r.top;
        r = {x, y, x + static_cast<LONG>(mode.dmPelsWidth), y + static_cast<LONG>(mode.dmPelsHeight)};
    }
    list.push_back({r});
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& list = *reinterpret_cast<MonitorList*>(data);
    try {
        AddMonitorTo(list.monitors, monitor);
        return TRUE;
    } catch (...) {
        list.error = std::current_exception();
        return FALSE;
    }
}

std::vector<Monitor> Monitors() {
    MonitorList list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.error) std::rethrow_exception(list.error);
    return std::move(list.monitors);
}

}  // namespace

WallpaperPlacement CurrentWallpaperPlacement() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &raw) !=
        ERROR_SUCCESS)
        return WallpaperPlacement::Unknown;
    UniqueKey key(raw);
    return PlacementOf(StringValue(key.get(), "WallpaperStyle"),
                       StringValue(key.get(), "TileWallpaper"));
}

std::vector<PixelSize> MonitorPixelSizes() {
    std::vector<PixelSize> sizes;
    for (const Monitor& m : Monitors())
        sizes.push_back({static_cast<int>(m.device.right - m.device.left),
                         static_cast<int>(m.device.bottom - m.device.top)});
    return sizes;
}

PixelSize VirtualScreenPixels() {
    const std::vector<Monitor> monitors = Monitors();
    if (monitors.empty())
        return {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT box = monitors.front().device;
    for (const Monitor& m : monitors) UnionRect(&box, &box, &m.device);
    return {static_cast<int>(box.right - box.left), static_cast<int>(box.bottom - box.top)};
}

FileStamp StampOf(const FilePath& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.Wide().c_str(), GetFileExInfoStandard, &data)) return {};
    FileStamp s;
    s.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    s.written = (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime;
    return s;
}

}  // namespace lf
