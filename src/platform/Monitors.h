#pragma once
// The one walk over the monitors that the screen and the wallpaper share.
#include <vector>

#include "platform/win32.h"

namespace lf {

// Each monitor as GetMonitorInfo tells it, in the order Windows lists them;
// a monitor it cannot tell about is left out.
std::vector<MONITORINFOEXA> EnumerateMonitors();

}  // namespace lf
