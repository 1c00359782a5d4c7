#pragma once
// The Win32 services the main window uses: the shell's "open", the owner
// window's style, the random order's seed.
#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace lf {

// The shell's "open" of a file or an address. When no program opens it,
// throws "%s を開くプログラムが関連付けられていません" (nothing registered
// for its type) or "%s を開けません。(エラー %d)" with the shell's code.
void ShellOpen(HWND owner, const std::string& target);

void SetExStyle(HWND window, LONG exStyle);

// A seed that differs from start to start, for the random order.
std::uint32_t RandomSeed();

}  // namespace lf
