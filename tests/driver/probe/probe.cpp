// probe.dll: loaded by the driver into another process, where menus and tooltips can be read and the
// program's GDI and USER objects counted (count.cpp). Under Wine GetMenuItemInfo does not work across
// processes, and tooltip texts live in the tray host's memory.
#include "probe.h"

#include <commctrl.h>

#include <string>

#include "../utf8.h"

#ifndef MN_GETHMENU
#define MN_GETHMENU 0x01E1
#endif

namespace {

using lfdrv::Utf8;

DWORD WriteOut(const ProbeRequest* req, const std::wstring& text) { return WriteReport(req, Utf8(text)); }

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

// Calls visit(tooltip window, tool info, text) for every tool with a text of its own in this
// process's tooltips (callback texts are the owner's to give).
template <class Visit>
void ForEachTool(Visit visit) {
  struct Walk {
    Visit& visit;
    static BOOL CALLBACK Next(HWND h, LPARAM self) {
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      WCHAR cls[64] = {};
      GetClassNameW(h, cls, 64);
      if (pid != GetCurrentProcessId() || lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
      int tools = (int)SendMessageW(h, TTM_GETTOOLCOUNT, 0, 0);
      for (int i = 0; i < tools; ++i) {
        WCHAR text[1024] = {};
        TTTOOLINFOW ti = {};
        ti.cbSize = sizeof ti;
        ti.lpszText = text;
        if (!SendMessageW(h, TTM_ENUMTOOLSW, i, (LPARAM)&ti)) continue;
        if (ti.lpszText != text || !text[0]) continue;
        reinterpret_cast<Walk*>(self)->visit(ti, text);
      }
      return TRUE;
    }
  } walk{visit};
  EnumWindows(Walk::Next, (LPARAM)&walk);
}

// A 32-bit DIB's description, top row first.
BITMAPINFO TopDown32(int w, int h) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return bi;
}

// What the tray host has drawn in one tray place, as "W H" and W * H hex RRGGBB values, row by row.
std::wstring Capture(HWND window, const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return L"0 0";
  BITMAPINFO bi = TopDown32(w, h);
  void* bits = nullptr;
  HDC screen = GetDC(window);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::wstring out = std::to_wstring(w) + L" " + std::to_wstring(h);
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    WCHAR hex[8];
    for (int i = 0; i < w * h; ++i) {
      wsprintfW(hex, L" %06X", (unsigned)(px[i] & 0xFFFFFF));  // a DIB's DWORD is 0x00RRGGBB
      out += hex;
    }
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(window, screen);
  return out;
}

// One line per tray icon: its tip, a tab, and what its place in the tray shows.
std::wstring CaptureIcons() {
  std::wstring out;
  ForEachTool([&](const TTTOOLINFOW& ti, const WCHAR* text) {
    if (!ti.hwnd) return;
    // A tray host may give each icon a window of its own, or a rectangle in one tray window.
    HWND place = ti.hwnd;
    RECT r = ti.rect;
    if (ti.uFlags & TTF_IDISHWND) {
      place = (HWND)ti.uId;
      GetClientRect(place, &r);
    }
    out += text;
    out += L"\t" + Capture(place, r) + L"\n";
  });
  return out;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeTrayImages(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  return WriteOut(req, CaptureIcons());
}

// The window's small icon at its own size, drawn over white: "W H RRGGBB..." as Capture gives it.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeSmallIcon(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  HICON icon = (HICON)SendMessageW(window, WM_GETICON, ICON_SMALL, 0);
  if (!icon) icon = (HICON)GetClassLongPtrW(window, GCLP_HICONSM);
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return WriteOut(req, L"0 0");
  BITMAP bm = {};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  int w = bm.bmWidth, h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return WriteOut(req, L"0 0");
  BITMAPINFO bi = TopDown32(w, h);
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::wstring out = std::to_wstring(w) + L" " + std::to_wstring(h);
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int i = 0; i < w * h; ++i) px[i] = 0xFFFFFF;
    DrawIconEx(mem, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    GdiFlush();
    WCHAR hex[8];
    for (int i = 0; i < w * h; ++i) {
      wsprintfW(hex, L" %06X", (unsigned)(px[i] & 0xFFFFFF));
      out += hex;
    }
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  return WriteOut(req, out);
}

// Sends the window WM_DPICHANGED with the DPI and rectangle it already has, from inside its own
// process, so the suggested rectangle's pointer is good there.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeDpiChanged(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  HDC dc = GetDC(window);
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  RECT r = {};
  GetWindowRect(window, &r);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), (LPARAM)&r,
                      SMTO_NORMAL, 10000, &result);
  return WriteOut(req, std::to_wstring(dpi));
}

DWORD WriteReport(const ProbeRequest* req, const std::string& bytes) {
  HANDLE f = CreateFileW(req->out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size() ? kProbeOk : kProbeWriteFailed;
}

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
  std::wstring tips;
  ForEachTool([&](const TTTOOLINFOW&, const WCHAR* text) {
    tips += text;
    tips += L"\n";
  });
  return WriteOut(req, tips);
}

// One line for the window's client size, then one per descendant window:
// "CLASS left,top,right,bottom font=HEIGHT TEXT", the rectangle in the window's client coordinates,
// HEIGHT the lfHeight of its font (0 without one) and TEXT the first line of its text.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeLayout(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  RECT c = {};
  GetClientRect(window, &c);
  std::wstring out = L"client=" + std::to_wstring(c.right) + L"," + std::to_wstring(c.bottom) + L"\n";
  struct Walk {
    HWND root;
    std::wstring* out;
    static BOOL CALLBACK Visit(HWND h, LPARAM self) {
      auto* w = reinterpret_cast<Walk*>(self);
      WCHAR cls[64] = {}, text[256] = {};
      GetClassNameW(h, cls, 64);
      GetWindowTextW(h, text, 256);
      for (WCHAR* c = text; *c; ++c)
        if (*c == L'\r' || *c == L'\n') *c = 0;  // the first line is enough to know the control
      RECT r = {};
      GetWindowRect(h, &r);
      MapWindowPoints(nullptr, w->root, reinterpret_cast<POINT*>(&r), 2);
      LOGFONTW lf = {};
      HFONT font = (HFONT)SendMessageW(h, WM_GETFONT, 0, 0);
      if (font) GetObjectW(font, sizeof lf, &lf);
      *w->out += std::wstring(cls) + L" " + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) +
                 L"," + std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom) + L" font=" +
                 std::to_wstring(lf.lfHeight) + L" " + text + L"\n";
      return TRUE;
    }
  } walk{window, &out};
  EnumChildWindows(window, Walk::Visit, (LPARAM)&walk);
  return WriteOut(req, out);
}

// Sends the window WM_DPICHANGED as the system does when it moves to a monitor of another DPI:
// arg is the new DPI in its low word and the old one in its high word; the suggested rectangle is
// the window's own, its size scaled by new / old.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeDpiChange(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  int now = LOWORD(req->arg), old = HIWORD(req->arg);
  if (now <= 0 || old <= 0) return kProbeNoWindow;
  RECT r = {};
  GetWindowRect(window, &r);
  RECT suggested = {r.left, r.top, r.left + MulDiv(r.right - r.left, now, old),
                    r.top + MulDiv(r.bottom - r.top, now, old)};
  SendMessageW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(now, now), (LPARAM)&suggested);
  return WriteOut(req, L"");
}

// Posts the window the WM_DROPFILES of a drop from the shell. The drop's memory must be the target's
// own, so it is made here, from the paths in req->out (UTF-16, each ending with a zero).
extern "C" __declspec(dllexport) DWORD WINAPI ProbeDrop(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  std::string names;
  HANDLE f = CreateFileW(req->out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) names.append(buf, got);
  CloseHandle(f);
  names.append(2, '\0');  // the list's closing zero
  // DROPFILES: offset of the names, drop point, non-client flag, wide names.
  struct {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
  } header = {sizeof header, {10, 10}, FALSE, TRUE};
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + names.size());
  if (!drop) return kProbeWriteFailed;
  char* p = static_cast<char*>(GlobalLock(drop));
  memcpy(p, &header, sizeof header);
  memcpy(p + sizeof header, names.data(), names.size());
  GlobalUnlock(drop);
  if (!PostMessageW(window, WM_DROPFILES, (WPARAM)drop, 0)) {
    GlobalFree(drop);
    return kProbeNoWindow;
  }
  return WriteOut(req, L"");
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ProbeCountInit();
    ProbeTrayInit();
    ProbePathLimitInit();
  }
  return TRUE;
}
