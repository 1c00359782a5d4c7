// Gives the program's folder walk Windows' limit on plain paths, which Wine does not have: with
// LF_PROBE_MAX_PATH=1 in the environment of a program started by `driver launch`, its
// FindFirstFileW and GetFileAttributesW fail with ERROR_PATH_NOT_FOUND for a path of MAX_PATH
// characters or more that is not in the \\?\ form, as on a Windows without long paths turned on.
#include <windows.h>

#include "probe.h"

namespace {

decltype(&::FindFirstFileW) real_FindFirstFileW = nullptr;
decltype(&::GetFileAttributesW) real_GetFileAttributesW = nullptr;

bool PastTheLimit(const wchar_t* path) {
  return path && lstrlenW(path) >= MAX_PATH &&
         !(path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\');
}

HANDLE WINAPI HookFindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
  if (PastTheLimit(pattern)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return real_FindFirstFileW(pattern, data);
}

DWORD WINAPI HookGetFileAttributesW(const wchar_t* path) {
  if (PastTheLimit(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return real_GetFileAttributesW(path);
}

}  // namespace

void ProbePathLimitInit() {
  WCHAR launched[MAX_PATH] = {}, exe[MAX_PATH] = {}, on[8] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (!GetEnvironmentVariableW(L"LF_PROBE_COUNT", launched, MAX_PATH) || lstrcmpiW(launched, exe) != 0 ||
      !GetEnvironmentVariableW(L"LF_PROBE_MAX_PATH", on, 8) || on[0] != L'1')
    return;
  if (void* real = PatchImport("kernel32.dll", "FindFirstFileW", (void*)HookFindFirstFileW))
    real_FindFirstFileW = reinterpret_cast<decltype(real_FindFirstFileW)>(real);
  if (void* real = PatchImport("kernel32.dll", "GetFileAttributesW", (void*)HookGetFileAttributesW))
    real_GetFileAttributesW = reinterpret_cast<decltype(real_GetFileAttributesW)>(real);
}
