// probe.dll: loaded by the driver into another process, where menus and tooltips can be read. Under Wine
// GetMenuItemInfo does not work across processes, and tooltip texts live in the tray host's memory.
#include "probe.h"

#include <commctrl.h>

#include <string>

#ifndef MN_GETHMENU
#define MN_GETHMENU 0x01E1
#endif

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
  return s;
}

DWORD WriteOut(const ProbeRequest* req, const std::wstring& text) {
  HANDLE f = CreateFileW(req->out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
  std::string bytes = Utf8(text);
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size() ? kProbeOk : kProbeWriteFailed;
}

// One line per item: two spaces per submenu level, then "-" for a separator or "[x] "/"[ ] " and the
// caption; " (disabled)" when grayed.
void WalkMenu(HMENU menu, int depth, std::wstring& out) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    WCHAR caption[1024] = {};
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = caption;
    mii.cch = 1023;
    if (!GetMenuItemInfoW(menu, i, TRUE, &mii)) continue;
    out.append(depth * 2, L' ');
    if (mii.fType & MFT_SEPARATOR) {
      out += L"-";
    } else {
      out += (mii.fState & MFS_CHECKED) ? L"[x] " : L"[ ] ";
      out += caption;
      if (mii.fState & MFS_GRAYED) out += L" (disabled)";
    }
    out += L"\n";
    if (mii.hSubMenu) WalkMenu(mii.hSubMenu, depth + 1, out);
  }
}

struct FindMenuWindow {
  HWND found = nullptr;
  static BOOL CALLBACK Visit(HWND h, LPARAM self) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    WCHAR cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h) && lstrcmpW(cls, L"#32768") == 0) {
      reinterpret_cast<FindMenuWindow*>(self)->found = h;
      return FALSE;
    }
    return TRUE;
  }
};

struct CollectTips {
  std::wstring out;
  static BOOL CALLBACK Visit(HWND h, LPARAM self) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    WCHAR cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (pid != GetCurrentProcessId() || lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
    auto* me = reinterpret_cast<CollectTips*>(self);
    int tools = (int)SendMessageW(h, TTM_GETTOOLCOUNT, 0, 0);
    for (int i = 0; i < tools; ++i) {
      WCHAR text[1024] = {};
      TTTOOLINFOW ti = {};
      ti.cbSize = sizeof ti;
      ti.lpszText = text;
      if (!SendMessageW(h, TTM_ENUMTOOLSW, i, (LPARAM)&ti)) continue;
      if (ti.lpszText != text || !text[0]) continue;  // callback texts are the owner's to give
      me->out += text;
      me->out += L"\n";
    }
    return TRUE;
  }
};

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeMenu(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window) {
    FindMenuWindow finder;
    EnumWindows(FindMenuWindow::Visit, (LPARAM)&finder);
    window = finder.found;
  }
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  HMENU menu = (HMENU)SendMessageW(window, MN_GETHMENU, 0, 0);
  if (!menu) return kProbeNoMenu;
  std::wstring out;
  WalkMenu(menu, 0, out);
  return WriteOut(req, out);
}

extern "C" __declspec(dllexport) DWORD WINAPI ProbeTips(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  CollectTips tips;
  EnumWindows(CollectTips::Visit, (LPARAM)&tips);
  return WriteOut(req, tips.out);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
