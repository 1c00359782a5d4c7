/*
 * Opts windows in to shell drops and turns a WM_DROPFILES handle into paths, once per message,
 * since reading it frees the drop.
 */
#include "platform/Drops.h"

#include <shellapi.h>

namespace lf {

void AcceptDrops(HWND window) { DragAcceptFiles(window, TRUE); }

std::vector<std::wstring> TakeDroppedPaths(WPARAM wp) {
    HDROP drop = reinterpret_cast<HDROP>(wp);
    std::vector<std::wstring> paths;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT n = DragQueryFileW(drop, i, nullptr, 0);
        if (n == 0) continue;
        // n leaves out the closing zero: a path of 5 characters needs room for 6, cut back to 5
        // below.
        std::wstring path(n + 1, L'\0');
        n = DragQueryFileW(drop, i, &path[0], n + 1);
        path.resize(n);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace lf
