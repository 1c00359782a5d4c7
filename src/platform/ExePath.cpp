#include "platform/ExePath.h"

#include "core/cp932.h"
#include "platform/win32.h"

namespace lf {

std::wstring ExePathWide() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ExePath() { return Narrow(ExePathWide()); }

std::string SettingsFilePath() { return ChangeFileExt(ExePath(), ".ini"); }

}  // namespace lf
