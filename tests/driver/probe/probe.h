// What the driver hands to a probe function running in another process: the window to look at and the
// file the probe writes its findings to (UTF-8, one item a line).
#pragma once
#include <windows.h>

struct ProbeRequest {
  DWORD hwnd;  // the window to read (0: the probe finds one itself)
  WCHAR out[MAX_PATH];
  DWORD arg;  // what the probe function takes besides the window
};

// Exit codes of the probe threads.
enum : DWORD { kProbeOk = 0, kProbeNoWindow = 2, kProbeNoMenu = 3, kProbeWriteFailed = 4 };
