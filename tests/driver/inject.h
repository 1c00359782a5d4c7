// Runs a function of probe.dll inside another process and returns what it wrote.
#pragma once
#include <windows.h>

#include <string>

namespace lfdrv {

// Loads probe.dll (beside driver.exe) into `pid`, runs its export `function` there on a ProbeRequest for
// `hwnd` (and `arg`) and returns the UTF-8 text the probe wrote. Throws std::runtime_error on any
// failure.
std::string RunProbe(DWORD pid, const char* function, HWND hwnd, DWORD timeout_ms, DWORD arg = 0);

}  // namespace lfdrv
