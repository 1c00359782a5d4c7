#include "platform/Shell.h"

#include <shellapi.h>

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

void ShellOpen(HWND owner, const std::string& target) {
    ShellExecuteA(owner, "open", target.c_str(), nullptr, nullptr, SW_SHOW);
}

std::string WindowsDirectory() {
    char buffer[257] = {};
    GetWindowsDirectoryA(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

void SetDesktopWallpaper(const std::string& path) {
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(path.c_str()),
                          SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

void SetExStyle(HWND window, LONG exStyle) { SetWindowLongA(window, GWL_EXSTYLE, exStyle); }

}  // namespace lf
