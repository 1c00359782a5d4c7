// Makes the shell's tray refuse the program's first adds, as a taskbar that is not up yet at sign-in
// does: with LF_PROBE_TRAY_REFUSALS=N in the environment of a program started by `driver launch`,
// its first N Shell_NotifyIconA(NIM_ADD) calls fail without reaching the shell. Other calls pass.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "probe.h"

namespace {

decltype(&::Shell_NotifyIconA) real_Shell_NotifyIconA = nullptr;
volatile LONG g_refusals_left = 0;
volatile LONG g_refused = 0;
volatile LONG g_adds = 0;

BOOL WINAPI HookShell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
  if (message == NIM_ADD) {
    InterlockedIncrement(&g_adds);
    if (InterlockedDecrement(&g_refusals_left) >= 0) {
      InterlockedIncrement(&g_refused);
      SetLastError(ERROR_TIMEOUT);
      return FALSE;
    }
  }
  return real_Shell_NotifyIconA(message, data);
}

}  // namespace

// Points the exe's import slot of dll!name at hook; returns what the slot held, or null.
void* PatchImport(const char* dll, const char* name, void* hook) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
      DWORD old = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old))
        return nullptr;
      void* real = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<DWORD_PTR>(hook);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return real;
    }
  }
  return nullptr;
}

void ProbeTrayInit() {
  // Only in the program `driver launch` started (LF_PROBE_COUNT names it), not in what it starts.
  WCHAR launched[MAX_PATH] = {}, exe[MAX_PATH] = {}, count[32] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (!GetEnvironmentVariableW(L"LF_PROBE_COUNT", launched, MAX_PATH) || lstrcmpiW(launched, exe) != 0 ||
      !GetEnvironmentVariableW(L"LF_PROBE_TRAY_REFUSALS", count, 32))
    return;
  LONG n = 0;
  for (const WCHAR* c = count; *c >= L'0' && *c <= L'9'; ++c) n = n * 10 + (*c - L'0');
  if (n <= 0) return;
  void* real = PatchImport("shell32.dll", "Shell_NotifyIconA", (void*)HookShell_NotifyIconA);
  if (!real) return;
  real_Shell_NotifyIconA = reinterpret_cast<decltype(real_Shell_NotifyIconA)>(real);
  g_refusals_left = n;
}

// "refused=K" (the adds refused so far) and "adds=M" (the NIM_ADD calls seen, refused or not).
extern "C" __declspec(dllexport) DWORD WINAPI ProbeTrayRefusals(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  return WriteReport(req, "refused=" + std::to_string(g_refused) + "\nadds=" + std::to_string(g_adds) + "\n");
}
