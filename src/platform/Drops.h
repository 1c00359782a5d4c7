#pragma once
// Files and folders dropped on a window from the shell.
#include <string>
#include <vector>

#include "platform/win32.h"

namespace lf {

// Lets the shell drop files on the window (and its child windows): it then
// gets WM_DROPFILES. Again for each new native window.
void AcceptDrops(HWND window);

// The paths of a WM_DROPFILES, in UTF-16 as the shell gives them; the drop's
// memory is released.
std::vector<std::wstring> TakeDroppedPaths(WPARAM drop);

}  // namespace lf
