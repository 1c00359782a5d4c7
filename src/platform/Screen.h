#pragma once
// The screen's dots per inch and the monitors' work areas. The per-monitor
// calls exist only from Windows 10 on, so they are looked up at run time and
// the system's DPI stands in for them before that.
#include <vector>

#include "core/screen_geometry.h"
#include "platform/win32.h"

namespace lf {

// WM_DPICHANGED and WM_GETDPISCALEDSIZE, which older headers lack.
constexpr UINT kWmDpiChanged = 0x02E0;
constexpr UINT kWmGetDpiScaledSize = 0x02E4;

int SystemDpi();
// The DPI of the monitor the window is on; the system's DPI before Windows 10.
int WindowDpi(HWND window);
// The outer rectangle around a client rectangle, with the frame as it is
// drawn at that DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// The small icon's size at the primary screen's scale now: the taskbar
// follows a change of scale (Windows 10 1607 and later), GetSystemMetrics
// keeps the one the program started with.
SIZE SmallIconSize();

std::vector<ScreenRect> WorkAreas();
ScreenRect PrimaryWorkArea();
// The work area of the monitor the window is on, or nearest to.
ScreenRect WorkAreaOf(HWND window);

}  // namespace lf
