#pragma once
// A search for photos run from a command, with the program responsive all
// along and a box that can cancel it.
#include <functional>

#include "platform/FolderWalk.h"

namespace lf {

// The window class of the box, for whoever looks for it.
constexpr char kSearchBoxClass[] = "LFSearchBox";

// Runs the search in slices, with the program's messages (the tray and its
// menu, timers, other commands and their boxes) handled between them. A
// search that takes longer than half a second shows a small box with the
// count found so far and a "キャンセル" button. True when the search came to
// its end; false when it was cancelled or the program is ending, and then
// nothing of what it found is to be kept.
//
// What is done with the find may take slices of its own: finish works for
// about ms milliseconds a call, after the walk, until it says false, and
// returns without a message handled after that last call. Paths added
// meanwhile are walked first.
bool RunSearch(PhotoSearch& search, const std::function<bool(DWORD ms)>& finish = {});

}  // namespace lf
