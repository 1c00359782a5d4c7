// Holds the reads of one photo by the program's threads other than its window's (the worker that
// prepares the next step), so a test can act while a preparation is certainly under way:
// `driver slow-reads hold NAME [LOG]` points the exe's imports of CreateFileW, ReadFile and the
// waits for objects at hooks; from then on a ReadFile of a file whose name ends with NAME, off
// the window's thread and from the second read of its handle on (the header read, the decode under
// way; --from N: the Nth), waits until `driver slow-reads release` (or 60 s). `release-at-wait` lets them go when the
// window's thread next waits with a time limit (a close waiting for the worker). `state` changes
// nothing. Each prints waiting=N (reads waiting now) and held=M (reads held since the hooks went
// in). LOG, a file, gets a line "read" for each such read as it starts and "wait" for the wait
// that let them go: it outlives the program.
#include <windows.h>

#include <string>

#include "probe.h"

namespace {

decltype(&::CreateFileW) real_CreateFileW = nullptr;
decltype(&::ReadFile) real_ReadFile = nullptr;
decltype(&::WaitForSingleObject) real_WaitForSingleObject = nullptr;
decltype(&::WaitForMultipleObjects) real_WaitForMultipleObjects = nullptr;

struct Opened {
  HANDLE handle;
  LONG reads;
};

CRITICAL_SECTION g_lock;
bool g_lock_made = false;
WCHAR g_name[MAX_PATH] = {};
WCHAR g_log[MAX_PATH] = {};
Opened g_files[16] = {};  // open handles of the file; a reused value leaves at its next create
HANDLE g_gate = nullptr;  // manual reset: set lets the reads go
DWORD g_window_thread = 0;
volatile LONG g_release_at_wait = 0;
LONG g_from = 2;  // the first read of a handle held, counting from 1
volatile LONG g_waiting = 0;
volatile LONG g_held = 0;

bool EndsWithName(const wchar_t* path) {
  int n = lstrlenW(path), k = lstrlenW(g_name);
  return k > 0 && n >= k && lstrcmpiW(path + n - k, g_name) == 0;
}

void Log(const char* line) {
  if (!g_log[0]) return;
  HANDLE f = real_CreateFileW(g_log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(f, line, lstrlenA(line), &put, nullptr);
  CloseHandle(f);
}

HANDLE WINAPI HookCreateFileW(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* sa,
                              DWORD disposition, DWORD flags, HANDLE templ) {
  HANDLE h = real_CreateFileW(path, access, share, sa, disposition, flags, templ);
  if (h == INVALID_HANDLE_VALUE) return h;
  DWORD error = GetLastError();
  EnterCriticalSection(&g_lock);
  for (Opened& o : g_files)
    if (o.handle == h) o = Opened{};
  if (path && EndsWithName(path))
    for (Opened& o : g_files)
      if (!o.handle) {
        o = Opened{h, 0};
        break;
      }
  LeaveCriticalSection(&g_lock);
  SetLastError(error);
  return h;
}

BOOL WINAPI HookReadFile(HANDLE h, void* into, DWORD n, DWORD* got, OVERLAPPED* at) {
  bool ours = false, held = false;
  if (GetCurrentThreadId() != g_window_thread) {
    EnterCriticalSection(&g_lock);
    for (Opened& o : g_files)
      if (o.handle && o.handle == h) {
        ours = true;
        held = ++o.reads >= g_from;
      }
    if (ours) Log("read\n");
    LeaveCriticalSection(&g_lock);
  }
  if (held && WaitForSingleObject(g_gate, 0) != WAIT_OBJECT_0) {
    InterlockedIncrement(&g_held);
    InterlockedIncrement(&g_waiting);
    WaitForSingleObject(g_gate, 60000);
    InterlockedDecrement(&g_waiting);
  }
  return real_ReadFile(h, into, n, got, at);
}

void OnWait(DWORD ms) {
  if (ms != 0 && ms != INFINITE && GetCurrentThreadId() == g_window_thread &&
      InterlockedExchange(&g_release_at_wait, 0)) {
    EnterCriticalSection(&g_lock);
    Log("wait\n");
    LeaveCriticalSection(&g_lock);
    SetEvent(g_gate);
  }
}

DWORD WINAPI HookWaitForSingleObject(HANDLE h, DWORD ms) {
  OnWait(ms);
  return real_WaitForSingleObject(h, ms);
}

// The runtime's condition variables wait here, on their event and the thread's cancel event.
DWORD WINAPI HookWaitForMultipleObjects(DWORD n, const HANDLE* h, BOOL all, DWORD ms) {
  OnWait(ms);
  return real_WaitForMultipleObjects(n, h, all, ms);
}

std::string Report() {
  return "waiting=" + std::to_string(g_waiting) + "\nheld=" + std::to_string(g_held) + "\n";
}

template <class F>
bool Patch(const char* name, F hook, F& real) {
  // Set before the slot changes: a thread may call through it at once.
  real = reinterpret_cast<F>((void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name));
  void* was = PatchImport("kernel32.dll", name, (void*)hook);
  if (!was) return false;
  real = reinterpret_cast<F>(was);
  return true;
}

}  // namespace

// arg 1 (the read of a handle held first in the bits above the low byte, 0: the second): hold the
// reads of the file named in req->out (UTF-16: the name, then optionally a zero and the log's
// path; the window req->hwnd's thread excepted); 0: let them go; 3: let them go at that thread's
// next wait with a time limit; 2: change nothing.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeSlowReads(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  if (!g_lock_made) {
    InitializeCriticalSection(&g_lock);
    g_gate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    g_lock_made = true;
  }
  if ((req->arg & 0xFF) == 1) {
    HWND window = (HWND)(ULONG_PTR)req->hwnd;
    if (!window || !IsWindow(window)) return kProbeNoWindow;
    WCHAR input[2 * MAX_PATH + 2] = {};
    HANDLE f = CreateFileW(req->out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
    DWORD got = 0;
    ReadFile(f, input, sizeof input - sizeof(WCHAR), &got, nullptr);
    CloseHandle(f);
    const WCHAR* log = input + lstrlenW(input) + 1;
    if ((const char*)log >= (const char*)input + got) log = L"";
    EnterCriticalSection(&g_lock);
    lstrcpynW(g_name, input, MAX_PATH);
    lstrcpynW(g_log, log, MAX_PATH);
    for (Opened& o : g_files) o = Opened{};  // only what opens from now on
    g_window_thread = GetWindowThreadProcessId(window, nullptr);
    g_from = req->arg >> 8 ? (LONG)(req->arg >> 8) : 2;
    LeaveCriticalSection(&g_lock);
    ResetEvent(g_gate);
    if (!real_CreateFileW &&
        !(Patch("WaitForSingleObject", HookWaitForSingleObject, real_WaitForSingleObject) &&
          Patch("WaitForMultipleObjects", HookWaitForMultipleObjects, real_WaitForMultipleObjects) &&
          Patch("ReadFile", HookReadFile, real_ReadFile) && Patch("CreateFileW", HookCreateFileW, real_CreateFileW)))
      return WriteReport(req, "error=the exe imports no CreateFileW, ReadFile or WaitFor*Object(s)\n");
  } else if (req->arg == 0) {
    SetEvent(g_gate);
  } else if (req->arg == 3) {
    InterlockedExchange(&g_release_at_wait, 1);
  }
  return WriteReport(req, Report());
}
