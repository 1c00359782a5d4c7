// How long after its tick a step's photo is on the screen (benchmarks): `driver step-times start`
// points the exe's imports of DispatchMessageA, EndPaint and SystemParametersInfoW at hooks and
// forgets what was measured; a WM_TIMER dispatched to one of the program's windows (tooltips
// aside) is a tick, and the first paint that ends after it (window) or wallpaper set that returns
// after it (wallpaper) is its step on the screen. `driver step-times` prints steps=N and
// longest_us=M, the longest tick-to-screen time of the N steps since the start. With the fade on,
// its frames' timers would count as ticks: measure with it off.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "probe.h"

namespace {

decltype(&::DispatchMessageA) real_DispatchMessageA = nullptr;
decltype(&::EndPaint) real_EndPaint = nullptr;
decltype(&::SystemParametersInfoW) real_SystemParametersInfoW = nullptr;

CRITICAL_SECTION g_lock;
bool g_lock_made = false;
LONGLONG g_tick = 0;  // of the tick whose step is not on the screen yet; 0: none
long g_steps = 0;
LONGLONG g_longest = 0;

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void OnScreen() {
  LONGLONG now = Now();
  EnterCriticalSection(&g_lock);
  if (g_tick) {
    ++g_steps;
    if (now - g_tick > g_longest) g_longest = now - g_tick;
    g_tick = 0;
  }
  LeaveCriticalSection(&g_lock);
}

LRESULT WINAPI HookDispatchMessageA(const MSG* msg) {
  if (msg && msg->message == WM_TIMER && msg->hwnd) {
    WCHAR cls[64] = {};
    GetClassNameW(msg->hwnd, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) {
      EnterCriticalSection(&g_lock);
      g_tick = Now();
      LeaveCriticalSection(&g_lock);
    }
  }
  return real_DispatchMessageA(msg);
}

BOOL WINAPI HookEndPaint(HWND window, const PAINTSTRUCT* ps) {
  BOOL ok = real_EndPaint(window, ps);
  OnScreen();
  return ok;
}

BOOL WINAPI HookSystemParametersInfoW(UINT action, UINT ui, PVOID pv, UINT flags) {
  BOOL ok = real_SystemParametersInfoW(action, ui, pv, flags);
  if (action == SPI_SETDESKWALLPAPER) OnScreen();
  return ok;
}

template <class F>
bool Patch(const char* dll, const char* name, F hook, F& real) {
  // Set before the slot changes: a thread may call through it at once.
  real = reinterpret_cast<F>((void*)GetProcAddress(GetModuleHandleA(dll), name));
  void* was = PatchImport(dll, name, (void*)hook);
  if (!was) return false;
  real = reinterpret_cast<F>(was);
  return true;
}

}  // namespace

// arg 1: hook (once) and start again; 0: report only.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeStepTimes(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  if (!g_lock_made) {
    InitializeCriticalSection(&g_lock);
    g_lock_made = true;
  }
  if (req->arg == 1) {
    if (!real_DispatchMessageA &&
        !(Patch("user32.dll", "EndPaint", HookEndPaint, real_EndPaint) &&
          Patch("user32.dll", "SystemParametersInfoW", HookSystemParametersInfoW, real_SystemParametersInfoW) &&
          Patch("user32.dll", "DispatchMessageA", HookDispatchMessageA, real_DispatchMessageA)))
      return WriteReport(req, "error=the exe imports no DispatchMessageA, EndPaint or SystemParametersInfoW\n");
    EnterCriticalSection(&g_lock);
    g_tick = 0;
    g_steps = 0;
    g_longest = 0;
    LeaveCriticalSection(&g_lock);
  }
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  EnterCriticalSection(&g_lock);
  std::string report = "steps=" + std::to_string(g_steps) +
                       "\nlongest_us=" + std::to_string((long long)(g_longest * 1000000 / f.QuadPart)) + "\n";
  LeaveCriticalSection(&g_lock);
  return WriteReport(req, report);
}
