// Holds the reads of one photo by the program's threads other than its window's (the worker that
// prepares the next step), so a test can act while a preparation is certainly under way:
// `driver slow-reads hold NAME` points the exe's imports of CreateFileW and ReadFile at hooks; from
// then on a ReadFile of a file whose name ends with NAME, off the window's thread, waits until
// `driver slow-reads release` (or 60 s). `state` changes nothing. Each prints waiting=N (reads
// waiting now) and held=M (reads held since the hooks went in).
#include <windows.h>

#include <string>

#include "probe.h"

namespace {

decltype(&::CreateFileW) real_CreateFileW = nullptr;
decltype(&::ReadFile) real_ReadFile = nullptr;

CRITICAL_SECTION g_lock;
bool g_lock_made = false;
WCHAR g_name[MAX_PATH] = {};
HANDLE g_files[16] = {};     // open handles of the file held; a reused value leaves at its next create
HANDLE g_gate = nullptr;     // manual reset: set lets the reads go
DWORD g_window_thread = 0;
volatile LONG g_waiting = 0;
volatile LONG g_held = 0;

bool EndsWithName(const wchar_t* path) {
  int n = lstrlenW(path), k = lstrlenW(g_name);
  return k > 0 && n >= k && lstrcmpiW(path + n - k, g_name) == 0;
}

HANDLE WINAPI HookCreateFileW(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* sa,
                              DWORD disposition, DWORD flags, HANDLE templ) {
  HANDLE h = real_CreateFileW(path, access, share, sa, disposition, flags, templ);
  if (h == INVALID_HANDLE_VALUE) return h;
  DWORD error = GetLastError();
  EnterCriticalSection(&g_lock);
  bool held = path && EndsWithName(path);
  for (HANDLE& slot : g_files)
    if (slot == h) slot = nullptr;
  if (held)
    for (HANDLE& slot : g_files)
      if (!slot) {
        slot = h;
        break;
      }
  LeaveCriticalSection(&g_lock);
  SetLastError(error);
  return h;
}

BOOL WINAPI HookReadFile(HANDLE h, void* into, DWORD n, DWORD* got, OVERLAPPED* at) {
  bool held = false;
  if (GetCurrentThreadId() != g_window_thread) {
    EnterCriticalSection(&g_lock);
    for (HANDLE slot : g_files) held = held || (slot && slot == h);
    LeaveCriticalSection(&g_lock);
  }
  if (held) {
    InterlockedIncrement(&g_held);
    InterlockedIncrement(&g_waiting);
    WaitForSingleObject(g_gate, 60000);
    InterlockedDecrement(&g_waiting);
  }
  return real_ReadFile(h, into, n, got, at);
}

std::string Report() {
  return "waiting=" + std::to_string(g_waiting) + "\nheld=" + std::to_string(g_held) + "\n";
}

}  // namespace

// arg 1: hold the reads of the file named in req->out (UTF-16, the window req->hwnd's thread
// excepted); 0: let them go; 2: change nothing.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeSlowReads(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  if (!g_lock_made) {
    InitializeCriticalSection(&g_lock);
    g_gate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    g_lock_made = true;
  }
  if (req->arg == 1) {
    HWND window = (HWND)(ULONG_PTR)req->hwnd;
    if (!window || !IsWindow(window)) return kProbeNoWindow;
    WCHAR name[MAX_PATH] = {};
    HANDLE f = CreateFileW(req->out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
    DWORD got = 0;
    ReadFile(f, name, sizeof name - sizeof(WCHAR), &got, nullptr);
    CloseHandle(f);
    EnterCriticalSection(&g_lock);
    lstrcpynW(g_name, name, MAX_PATH);
    g_window_thread = GetWindowThreadProcessId(window, nullptr);
    LeaveCriticalSection(&g_lock);
    ResetEvent(g_gate);
    if (!real_CreateFileW) {
      // Set before the slots change: a thread may call through them at once.
      HMODULE k32 = GetModuleHandleW(L"kernel32.dll");
      real_ReadFile = reinterpret_cast<decltype(real_ReadFile)>((void*)GetProcAddress(k32, "ReadFile"));
      real_CreateFileW = reinterpret_cast<decltype(real_CreateFileW)>((void*)GetProcAddress(k32, "CreateFileW"));
      void* create = PatchImport("kernel32.dll", "CreateFileW", (void*)HookCreateFileW);
      void* read = create ? PatchImport("kernel32.dll", "ReadFile", (void*)HookReadFile) : nullptr;
      if (!create || !read) return WriteReport(req, "error=the exe imports no CreateFileW or ReadFile\n");
      real_ReadFile = reinterpret_cast<decltype(real_ReadFile)>(read);
      real_CreateFileW = reinterpret_cast<decltype(real_CreateFileW)>(create);
    }
  } else if (req->arg == 0) {
    SetEvent(g_gate);
  }
  return WriteReport(req, Report());
}
