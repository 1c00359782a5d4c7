// What the driver hands to a probe function running in another process: the window to look at and the
// file the probe writes its findings to (UTF-8, one item a line).
#pragma once
#include <windows.h>

#include <string>

struct ProbeRequest {
  DWORD hwnd;  // the window to read (0: the probe finds one itself)
  WCHAR out[MAX_PATH];
  DWORD arg;  // what the probe function takes besides the window
};

// Exit codes of the probe threads.
enum : DWORD { kProbeOk = 0, kProbeNoWindow = 2, kProbeNoMenu = 3, kProbeWriteFailed = 4 };

// Writes the finding (UTF-8) to req->out; returns kProbeOk or kProbeWriteFailed.
DWORD WriteReport(const ProbeRequest* req, const std::string& bytes);

// Set up count.cpp, tray_refusal.cpp and path_limit.cpp; called when the DLL is loaded.
void ProbeCountInit();
void ProbeTrayInit();
void ProbePathLimitInit();

// Points the exe's import slot of dll!name at hook; returns what the slot held, or null.
void* PatchImport(const char* dll, const char* name, void* hook);
