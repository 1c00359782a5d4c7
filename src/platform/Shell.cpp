#include "platform/Shell.h"

#include <shellapi.h>
#include <shlobj.h>

#include "core/error.h"
#include "core/text.h"

namespace lf {

void ShellOpen(HWND owner, const std::string& target) {
    auto code = reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", target.c_str(), nullptr, nullptr, SW_SHOW));
    if (code > 32) return;
    if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE)
        Raise(WithPath("%s を開くプログラムが関連付けられていません", target));
    Raise(WithPath("%s を開けません", target) + Text(Format("。(エラー %d)", static_cast<int>(code))));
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
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.Wide().c_str()),
                               SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
        Raise(WithPath("ファイル %s を壁紙に設定できません", path.Text()));
}

bool MoveFileOver(const FilePath& from, const FilePath& to) {
    return MoveFileExW(from.Wide().c_str(), to.Wide().c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void DeleteOurFile(const FilePath& path) { DeleteFileW(path.Wide().c_str()); }

void SetExStyle(HWND window, LONG exStyle) { SetWindowLongA(window, GWL_EXSTYLE, exStyle); }

std::uint32_t RandomSeed() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::uint32_t>(now.QuadPart) ^ static_cast<std::uint32_t>(now.QuadPart >> 32) ^
           (GetCurrentProcessId() << 16);
}

}  // namespace lf
