#pragma once
// The Win32 services the main window uses: the tray icon, the wallpaper,
// the shell's "open", the Windows directory, the owner window's style.
#include <cstdint>
#include <string>

#include "platform/file_io.h"
#include "platform/win32.h"

namespace lf {

// The first, 88-byte form of NOTIFYICONDATA, which every shell accepts.
struct TrayIconRecord {
    std::uint32_t cbSize;
    HWND hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    HICON hIcon;
    char szTip[64];
};
static_assert(sizeof(TrayIconRecord) == 88, "first-version NOTIFYICONDATA");

constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;

enum TrayRequest : DWORD { TrayAdd = NIM_ADD, TrayModify = NIM_MODIFY, TrayDelete = NIM_DELETE };
bool NotifyTray(TrayRequest request, const TrayIconRecord& record);

// The message the shell broadcasts when its taskbar (re)starts.
UINT TaskbarCreatedMessage();

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// The program's icon (MAINICON) at the size the notification area draws it:
// the small-icon size at the primary screen's DPI, since the notification
// area lives on the primary screen's taskbar. Empty when it cannot be loaded.
UniqueIcon LoadTrayIcon();

void ShellOpen(HWND owner, const std::string& target);

// GetWindowsDirectoryA into a 257-byte buffer; the text up to its first zero.
std::string WindowsDirectory();

// Where the wallpaper bitmap goes: windowsDir + name where this user may
// write it (replaced, else in place), else the same name in "Lumiframe"
// under the user's local application data, made as needed. Where neither
// may be written, the last place tried, whose write then fails naming it.
FilePath WallpaperFile(const std::string& windowsDir, const std::string& name);

// Through the wide call, so a path outside the code page stays whole.
void SetDesktopWallpaper(const FilePath& path);

void SetExStyle(HWND window, LONG exStyle);

// A seed that differs from start to start, for the random order.
std::uint32_t RandomSeed();

}  // namespace lf
