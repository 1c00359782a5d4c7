#pragma once
// The Win32 services the main window uses: the wallpaper, the shell's
// "open", the Windows directory, the owner window's style.
#include <cstdint>
#include <string>

#include "platform/file_io.h"
#include "platform/win32.h"

namespace lf {

// The shell's "open" of a file or an address. When no program opens it,
// throws "%s を開くプログラムが関連付けられていません" (nothing registered
// for its type) or "%s を開けません。(エラー %d)" with the shell's code.
void ShellOpen(HWND owner, const std::string& target);

// GetWindowsDirectoryA into a 257-byte buffer; the text up to its first zero.
std::string WindowsDirectory();

// Where the wallpaper bitmap goes: windowsDir + name where this user may
// write it (replaced, else in place), else the same name in "Lumiframe"
// under the user's local application data, made as needed. Where neither
// may be written, the last place tried, whose write then fails naming it.
FilePath WallpaperFile(const std::string& windowsDir, const std::string& name);

// Through the wide call, so a path outside the code page stays whole.
// Throws "ファイル %s を壁紙に設定できません" when Windows refuses it.
void SetDesktopWallpaper(const FilePath& path);

// Moves a file written beside another over it, in one rename where the
// disk allows; false when it cannot (the old file then stays).
bool MoveFileOver(const FilePath& from, const FilePath& to);
// Deletes a file of ours; nothing when it is not there.
void DeleteOurFile(const FilePath& path);

void SetExStyle(HWND window, LONG exStyle);

// A seed that differs from start to start, for the random order.
std::uint32_t RandomSeed();

}  // namespace lf
