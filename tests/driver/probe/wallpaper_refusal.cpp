// Makes Windows refuse the program's wallpaper: `driver wallpaper-refusal on` points the exe's import
// of SystemParametersInfoW at a hook whose SPI_SETDESKWALLPAPER calls fail without reaching the
// system, until `off`. Other calls pass. The hook is put in at the first call of the export, so a
// program started the ordinary way can be refused from then on. It also keeps the longest time a set
// that went through took its calling thread (benchmarks).
#include <windows.h>

#include <string>

#include "probe.h"

namespace {

decltype(&::SystemParametersInfoW) real_SystemParametersInfoW = nullptr;
volatile LONG g_refusing = 0;
volatile LONG g_refused = 0;
volatile LONG g_sets = 0;
volatile LONG g_longest_us = 0;

BOOL WINAPI HookSystemParametersInfoW(UINT action, UINT ui, PVOID pv, UINT flags) {
  if (action == SPI_SETDESKWALLPAPER) {
    InterlockedIncrement(&g_sets);
    if (g_refusing) {
      InterlockedIncrement(&g_refused);
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  if (action != SPI_SETDESKWALLPAPER) return real_SystemParametersInfoW(action, ui, pv, flags);
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  BOOL ok = real_SystemParametersInfoW(action, ui, pv, flags);
  QueryPerformanceCounter(&t1);
  LONG us = (LONG)((t1.QuadPart - t0.QuadPart) * 1000000 / f.QuadPart);
  for (LONG seen = g_longest_us; us > seen; seen = g_longest_us)
    if (InterlockedCompareExchange(&g_longest_us, us, seen) == seen) break;
  return ok;
}

}  // namespace

// arg 1: refuse from now on; 0: let the calls through; 2: change nothing. Writes "refused=K" and
// "sets=M": of the SPI_SETDESKWALLPAPER calls since the hook went in (M), how many were refused.
// arg 3 changes nothing and writes "longest_us=N" instead (then starts that count again).
extern "C" __declspec(dllexport) DWORD WINAPI ProbeWallpaperRefusal(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  if (!real_SystemParametersInfoW) {
    void* real = PatchImport("user32.dll", "SystemParametersInfoW", (void*)HookSystemParametersInfoW);
    if (!real) return WriteReport(req, "error=the exe imports no SystemParametersInfoW\n");
    real_SystemParametersInfoW = reinterpret_cast<decltype(real_SystemParametersInfoW)>(real);
  }
  if (req->arg == 3)
    return WriteReport(req, "longest_us=" + std::to_string(InterlockedExchange(&g_longest_us, 0)) + "\n");
  if (req->arg <= 1) InterlockedExchange(&g_refusing, (LONG)req->arg);
  return WriteReport(req, "refused=" + std::to_string(g_refused) + "\nsets=" + std::to_string(g_sets) + "\n");
}
