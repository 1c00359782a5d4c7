#include "platform/Wallpaper.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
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
    bool primary;
    RECT work;    // the work area, in device pixels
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
    // The work area as the monitor's rectangle gives it, in the same scale.
    const RECT& m = info.rcMonitor;
    const LONG mw = m.right - m.left, mh = m.bottom - m.top, dw = r.right - r.left, dh = r.bottom - r.top;
    RECT work = r;
    // Wine moves only the primary's work area as SystemParametersInfo
    // knows it; Windows answers the same for both.
    RECT known = info.rcWork, primary{};
    if ((info.dwFlags & MONITORINFOF_PRIMARY) && SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0))
        IntersectRect(&known, &known, &primary);
    info.rcWork = known;
    if (mw > 0 && mh > 0)
        work = {r.left + MulDiv(info.rcWork.left - m.left, dw, mw), r.top + MulDiv(info.rcWork.top - m.top, dh, mh),
                r.left + MulDiv(info.rcWork.right - m.left, dw, mw),
                r.top + MulDiv(info.rcWork.bottom - m.top, dh, mh)};
    list.push_back({r, (info.dwFlags & MONITORINFOF_PRIMARY) != 0, work});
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

std::vector<MonitorArea> MonitorAreas() {
    std::vector<MonitorArea> areas;
    for (const Monitor& m : Monitors())
        areas.push_back({{static_cast<int>(m.device.left), static_cast<int>(m.device.top),
                          static_cast<int>(m.device.right), static_cast<int>(m.device.bottom)},
                         m.primary,
                         {static_cast<int>(m.work.left), static_cast<int>(m.work.top),
                          static_cast<int>(m.work.right), static_cast<int>(m.work.bottom)}});
    return areas;
}

TileStart WallpaperTileStart() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll) return TileStart::VirtualTopLeft;
    // Wine draws the bitmap from the virtual screen's top-left, whatever
    // version it reports.
    if (GetProcAddress(ntdll, "wine_get_version")) return TileStart::VirtualTopLeft;
    // The version as it is; GetVersionEx answers what the manifest allows.
    struct VersionInfo {
        ULONG size, major, minor, build, platform;
        WCHAR text[128];
    };
    using RtlGetVersionFn = LONG(WINAPI*)(VersionInfo*);
    auto get = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    VersionInfo v{};
    v.size = sizeof v;
    if (!get || get(&v) != 0) return TileStart::VirtualTopLeft;
    const bool eightOrLater = v.major > 6 || (v.major == 6 && v.minor >= 2);
    return eightOrLater ? TileStart::VirtualTopLeft : TileStart::PrimaryTopLeft;
}

WallpaperStyleValues OwnPlacementStyle(TileStart start) {
    if (start == TileStart::PrimaryTopLeft) return {"0", "1"};
    return {"22", "0"};
}

DesktopWallpaper ReadDesktopWallpaper() {
    DesktopWallpaper d;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &raw) !=
        ERROR_SUCCESS)
        return d;
    UniqueKey key(raw);
    d.values = {StringValue(key.get(), "WallpaperStyle"), StringValue(key.get(), "TileWallpaper")};
    // The file as the system itself names it, however long.
    wchar_t path[MAX_PATH + 1] = {};
    if (SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) d.file = Narrow(path);
    return d;
}

void WriteWallpaperStyle(const WallpaperStyleValues& values) {
    HKEY raw = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &raw, nullptr) != ERROR_SUCCESS)
        Raise("壁紙の表示方法を変更できません");
    UniqueKey key(raw);
    auto put = [&](const char* name, const std::string& value) {
        return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    };
    const bool style = put("WallpaperStyle", values.style);
    const bool tile = put("TileWallpaper", values.tile);
    if (!style || !tile) Raise("壁紙の表示方法を変更できません");
}

std::uint32_t DesktopColour() {
    COLORREF c = GetSysColor(COLOR_DESKTOP);
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void DesktopNotifications::Start(HWND window) {
    Stop();
    window_ = window;
    if (HMODULE user = GetModuleHandleA("user32.dll")) {
        using RegisterFn = void*(WINAPI*)(HANDLE, DWORD);
        auto reg = reinterpret_cast<RegisterFn>(
            reinterpret_cast<void*>(GetProcAddress(user, "RegisterSuspendResumeNotification")));
        if (reg) power_ = reg(window, 0 /* DEVICE_NOTIFY_WINDOW_HANDLE */);
    }
    if (HMODULE wts = LoadLibraryA("wtsapi32.dll")) {
        using RegisterFn = BOOL(WINAPI*)(HWND, DWORD);
        auto reg = reinterpret_cast<RegisterFn>(
            reinterpret_cast<void*>(GetProcAddress(wts, "WTSRegisterSessionNotification")));
        session_ = reg && reg(window, 0 /* NOTIFY_FOR_THIS_SESSION */);
    }
}

void DesktopNotifications::Stop() {
    if (power_) {
        if (HMODULE user = GetModuleHandleA("user32.dll")) {
            using UnregisterFn = BOOL(WINAPI*)(void*);
            auto unreg = reinterpret_cast<UnregisterFn>(
                reinterpret_cast<void*>(GetProcAddress(user, "UnregisterSuspendResumeNotification")));
            if (unreg) unreg(power_);
        }
        power_ = nullptr;
    }
    if (session_) {
        if (HMODULE wts = GetModuleHandleA("wtsapi32.dll")) {
            using UnregisterFn = BOOL(WINAPI*)(HWND);
            auto unreg = reinterpret_cast<UnregisterFn>(
                reinterpret_cast<void*>(GetProcAddress(wts, "WTSUnRegisterSessionNotification")));
            if (unreg) unreg(window_);
        }
        session_ = false;
    }
    window_ = nullptr;
}

bool IsResume(WPARAM event) {
    return event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND;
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
