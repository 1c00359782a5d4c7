// Runs a function of probe.dll inside another process and returns what it wrote.
#pragma once
#include <windows.h>

#include <string>

namespace lfdrv {

// Loads probe.dll (beside driver.exe) into `pid`, runs its export `function` there on a ProbeRequest for
// `hwnd` (and `arg`) and returns the UTF-8 text the probe wrote. `input` is in the probe's file when it
// starts, for a probe that reads what to do from there. Throws std::runtime_error on any failure.
std::string RunProbe(DWORD pid, const char* function, HWND hwnd, DWORD timeout_ms, DWORD arg = 0,
                     const std::string& input = {});

// Starts `program` (a full path) with `command_line` and probe.dll loaded before its entry point, so
// that the probe's count (ProbeCount) sees every object the program makes; waits for it to end and
// returns its exit code.
DWORD LaunchCounted(const std::wstring& program, const std::wstring& command_line);

}  // namespace lfdrv
