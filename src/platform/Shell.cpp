#include "platform/Shell.h"

#include <shellapi.h>
#include <shlobj.h>

namespace lf {

bool NotifyTray(TrayRequest request, const TrayIconRecord& record) {
    // The record is laid out as the shell's first NOTIFYICONDATAA; cbSize
    // tells the shell which form it gets.
    auto* data = reinterpret_cast<NOTIFYICONDATAA*>(const_cast<TrayIconRecord*>(&record));
    return Shell_NotifyIconA(request, data) != FALSE;
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

namespace {

// Effective DPI of the primary screen, or 0 before Windows 8.1, which cannot
// tell. A DPI-unaware program is told 96, as the system then scales for it.
UINT PrimaryScreenDpi() {
    char dir[MAX_PATH] = {};
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH - 12) return 0;
    // From the system folder only: the exe's own folder may be Downloads.
    UniqueLibrary shcore(LoadLibraryA((std::string(dir) + "\\shcore.dll").c_str()));
    if (!shcore) return 0;
    using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    auto get = reinterpret_cast<DpiForMonitor>(
        reinterpret_cast<void*>(GetProcAddress(shcore.get(), "GetDpiForMonitor")));
    UINT x = 0, y = 0;
    const int effectiveDpi = 0;
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!get || get(primary, effectiveDpi, &x, &y) != S_OK) x = 0;
    return x;
}

}  // namespace

UniqueIcon LoadTrayIcon() {
    int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    // GetSystemMetrics keeps the DPI the program started with; the taskbar
    // follows a later change of scale (Windows 10 1607 and later).
    using MetricForDpi = int(WINAPI*)(int, UINT);
    auto forDpi = reinterpret_cast<MetricForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    if (UINT dpi = forDpi ? PrimaryScreenDpi() : 0) {
        cx = forDpi(SM_CXSMICON, dpi);
        cy = forDpi(SM_CYSMICON, dpi);
    }
    return UniqueIcon(static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR)));
}

void ShellOpen(HWND owner, const std::string& target) {
    ShellExecuteA(owner, "open", target.c_str(), nullptr, nullptr, SW_SHOW);
}

std::string WindowsDirectory() {
    char buffer[257] = {};
    GetWindowsDirectoryA(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

FilePath WallpaperFile(const std::string& windowsDir, const std::string& name) {
    // Since Vista a program that is not elevated may not make files in the
    // Windows directory, and our manifest turns file virtualisation off.
    FilePath windowsFile(windowsDir + name);
    if (CanWriteFile(windowsFile)) return windowsFile;
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, base)))
        return windowsFile;
    std::wstring folder = std::wstring(base) + L"\\Lumiframe";
    CreateDirectoryW(folder.c_str(), nullptr);
    return FilePath(folder + Widen(name));
}

void SetDesktopWallpaper(const FilePath& path) {
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.Wide().c_str()),
                          SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

void SetExStyle(HWND window, LONG exStyle) { SetWindowLongA(window, GWL_EXSTYLE, exStyle); }

}  // namespace lf
