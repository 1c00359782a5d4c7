#include "inject.h"

#include <tlhelp32.h>

#include <stdexcept>
#include <vector>

#include "probe/probe.h"

namespace lfdrv {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

struct RemoteMemory {
  HANDLE process;
  void* p;
  RemoteMemory(HANDLE proc, SIZE_T size)
      : process(proc), p(VirtualAllocEx(proc, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
    if (!p) Fail("VirtualAllocEx");
  }
  ~RemoteMemory() { VirtualFreeEx(process, p, 0, MEM_RELEASE); }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
};

std::wstring ProbePath() {
  WCHAR self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + L"probe.dll";
}

// The base of `name` inside `pid`; modules other than the exe may sit at different addresses there.
DWORD_PTR RemoteModuleBase(DWORD pid, const wchar_t* name) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    if (snap.h == INVALID_HANDLE_VALUE) {
      Sleep(20);  // the snapshot fails while the target loads a module; try again
      continue;
    }
    MODULEENTRY32W me = {};
    me.dwSize = sizeof me;
    for (BOOL ok = Module32FirstW(snap.h, &me); ok; ok = Module32NextW(snap.h, &me))
      if (lstrcmpiW(me.szModule, name) == 0) return (DWORD_PTR)me.modBaseAddr;
    return 0;
  }
  return 0;
}

// Runs `start(param)` as a thread of the target and returns its exit code.
DWORD RunRemote(HANDLE process, DWORD_PTR start, void* param, DWORD timeout_ms) {
  Handle thread(CreateRemoteThread(process, nullptr, 0, (LPTHREAD_START_ROUTINE)start, param, 0,
                                   nullptr));
  if (!thread.h) Fail("CreateRemoteThread");
  if (WaitForSingleObject(thread.h, timeout_ms) != WAIT_OBJECT_0)
    throw std::runtime_error("the probe thread did not finish in time");
  DWORD code = 0;
  GetExitCodeThread(thread.h, &code);
  return code;
}

}  // namespace

DWORD LaunchCounted(const std::wstring& program, const std::wstring& command_line) {
  std::wstring dll = ProbePath();
  // Inherited by the program (and whatever it starts); the probe patches the imports on load only
  // in the process of this exe.
  SetEnvironmentVariableW(L"LF_PROBE_COUNT", program.c_str());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = command_line;
  if (!CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                      &si, &pi))
    Fail("CreateProcess");
  Handle process(pi.hProcess), thread(pi.hThread);
  // The path stays in the target for the program's life: the APC reads it after we resume.
  SIZE_T dll_bytes = (dll.size() + 1) * sizeof(WCHAR);
  void* remote_dll = VirtualAllocEx(process.h, nullptr, dll_bytes, MEM_COMMIT, PAGE_READWRITE);
  if (!remote_dll || !WriteProcessMemory(process.h, remote_dll, dll.c_str(), dll_bytes, nullptr)) {
    TerminateProcess(process.h, 1);
    Fail("cannot write the probe's path into the program");
  }
  // The loader runs a queued APC of the first thread once the exe's imports are loaded and before
  // its entry point. kernel32 is not mapped in the suspended process yet; it will be at the address
  // it has here, as system DLLs are in every process.
  FARPROC load_library = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW");
  if (!QueueUserAPC((PAPCFUNC)(void*)load_library, thread.h, (ULONG_PTR)remote_dll)) {
    TerminateProcess(process.h, 1);
    Fail("QueueUserAPC");
  }
  ResumeThread(thread.h);
  WaitForSingleObject(process.h, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  return code;
}

std::string RunProbe(DWORD pid, const char* function, HWND hwnd, DWORD timeout_ms, DWORD arg,
                     const std::string& input) {
  std::wstring dll = ProbePath();
  HMODULE local = LoadLibraryW(dll.c_str());
  if (!local) Fail("cannot load probe.dll beside driver.exe");
  FARPROC local_fn = nullptr;
  // A stdcall export carries its argument size in its name under mingw.
  std::string decorated = std::string(function) + "@4";
  local_fn = GetProcAddress(local, decorated.c_str());
  if (!local_fn) local_fn = GetProcAddress(local, function);
  if (!local_fn) Fail(std::string("probe.dll has no ") + function);

  Handle process(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                 PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                             FALSE, pid));
  if (!process.h) Fail("OpenProcess");

  WCHAR temp_dir[MAX_PATH], out_file[MAX_PATH];
  GetTempPathW(MAX_PATH, temp_dir);
  if (!GetTempFileNameW(temp_dir, L"prb", 0, out_file)) Fail("GetTempFileName");
  if (!input.empty()) {
    HANDLE f = CreateFileW(out_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = f != INVALID_HANDLE_VALUE &&
              WriteFile(f, input.data(), (DWORD)input.size(), &written, nullptr) && written == input.size();
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (!ok) Fail("cannot write the probe's input");
  }

  ProbeRequest req = {};
  req.hwnd = (DWORD)(ULONG_PTR)hwnd;
  req.arg = arg;
  lstrcpynW(req.out, out_file, MAX_PATH);

  SIZE_T dll_bytes = (dll.size() + 1) * sizeof(WCHAR);
  RemoteMemory remote(process.h, sizeof req + dll_bytes);
  char* remote_req = static_cast<char*>(remote.p);
  char* remote_dll = remote_req + sizeof req;
  if (!WriteProcessMemory(process.h, remote_req, &req, sizeof req, nullptr) ||
      !WriteProcessMemory(process.h, remote_dll, dll.c_str(), dll_bytes, nullptr))
    Fail("WriteProcessMemory");

  HMODULE local_k32 = GetModuleHandleW(L"kernel32.dll");
  DWORD_PTR remote_k32 = RemoteModuleBase(pid, L"kernel32.dll");
  if (!remote_k32) Fail("kernel32.dll not found in the target");
  DWORD_PTR load_library = remote_k32 + ((DWORD_PTR)GetProcAddress(local_k32, "LoadLibraryW") -
                                         (DWORD_PTR)local_k32);
  // On a 32-bit target the thread's exit code is the whole module handle, i.e. its base.
  DWORD_PTR remote_base = RunRemote(process.h, load_library, remote_dll, timeout_ms);
  if (!remote_base) throw std::runtime_error("LoadLibraryW of probe.dll failed in the target");

  DWORD_PTR fn = remote_base + ((DWORD_PTR)local_fn - (DWORD_PTR)local);
  DWORD code = RunRemote(process.h, fn, remote_req, timeout_ms);
  std::string text;
  HANDLE f = CreateFileW(out_file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
    CloseHandle(f);
  }
  DeleteFileW(out_file);
  if (code == kProbeNoWindow) throw std::runtime_error("the probe found no window to read");
  if (code == kProbeNoMenu) throw std::runtime_error("the window holds no menu");
  if (code != kProbeOk) throw std::runtime_error("the probe failed with code " + std::to_string(code));
  return text;
}

}  // namespace lfdrv
