#include "platform/Shell.h"

#include <shellapi.h>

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

void SetExStyle(HWND window, LONG exStyle) { SetWindowLongA(window, GWL_EXSTYLE, exStyle); }

std::uint32_t RandomSeed() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::uint32_t>(now.QuadPart) ^ static_cast<std::uint32_t>(now.QuadPart >> 32) ^
           (GetCurrentProcessId() << 16);
}

}  // namespace lf
