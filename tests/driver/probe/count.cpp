// Counts the GDI and USER objects the program holds, where GetGuiResources cannot (Wine answers 0).
//
// The exe's import table is patched when the DLL loads into a program started by `driver launch`
// (before the program's entry point), or else at the first ProbeCount: the calls that make and free
// GDI objects, DCs, icons, cursors and menus then pass through the hooks below, which keep a table of
// the live handles.
// Windows are counted by enumerating them, and menus by asking IsMenu of every menu seen (tracked or
// attached to a window), because destroying a window or a menu frees its children without a call.
//
// What this cannot see, and so never counts:
// - when patched late, objects made before; their frees are counted as unknown_frees instead;
// - objects that user32, comctl32, comdlg32 or shell32 make for us (a control's fonts and DCs, a
//   box's dialog font, the menu's bitmaps, the file dialog, the tray icon's copy of our icon), and
//   calls made through GetProcAddress;
// - shared icons and cursors (LoadIcon, LoadCursor, LoadImage with LR_SHARED), which are never freed.
#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "probe.h"

namespace {

enum Kind { kFont, kBitmap, kBrush, kPen, kRegion, kPalette, kDc, kHeldDc, kIcon, kMenu, kKinds };
// The names reported, in Kind order; kHeldDc is a DC from GetDC or BeginPaint not yet given back.
const char* const kKindNames[kKinds] = {"font",    "bitmap", "brush",   "pen",  "region",
                                        "palette", "dc",     "held_dc", "icon", "menu"};

struct Live {
  Kind kind;
  int refs;  // GetDC may hand out the same DC twice (class and own DCs)
};

CRITICAL_SECTION g_lock;
bool g_patched = false;
const char* g_since = "";  // "start" (patched on load) or "first_count"
std::string g_hooked;      // the import names patched
std::string g_unhooked;    // imports that look like they make an object, but have no hook
std::map<HANDLE, Live> g_live;
long g_unknown_frees = 0;

struct Lock {
  Lock() { EnterCriticalSection(&g_lock); }
  ~Lock() { LeaveCriticalSection(&g_lock); }
};

template <typename H>
H Made(H handle, Kind kind) {
  if (!handle) return handle;
  Lock lock;
  auto it = g_live.find((HANDLE)handle);
  if (it == g_live.end())
    g_live[(HANDLE)handle] = {kind, 1};
  else if (kind == kHeldDc)
    ++it->second.refs;
  else
    it->second = {kind, 1};  // a handle value freed behind our back and handed out again
  return handle;
}

void Freed(HANDLE handle) {
  Lock lock;
  auto it = g_live.find(handle);
  if (it == g_live.end()) {
    ++g_unknown_frees;
    return;
  }
  if (--it->second.refs <= 0) g_live.erase(it);
}

Kind ImageKind(UINT type) {
  return type == IMAGE_BITMAP ? kBitmap : kIcon;
}

// ---- the hooks: each calls the function the import table held before ----

#define REAL(name) decltype(&::name) real_##name = nullptr

REAL(CreateFontA);
REAL(CreateFontW);
REAL(CreateFontIndirectA);
REAL(CreateFontIndirectW);
REAL(CreateCompatibleDC);
REAL(CreateDCA);
REAL(CreateDCW);
REAL(CreateICA);
REAL(CreateICW);
REAL(DeleteDC);
REAL(CreateCompatibleBitmap);
REAL(CreateBitmap);
REAL(CreateBitmapIndirect);
REAL(CreateDIBitmap);
REAL(CreateDIBSection);
REAL(CreateSolidBrush);
REAL(CreateHatchBrush);
REAL(CreatePatternBrush);
REAL(CreateBrushIndirect);
REAL(CreateDIBPatternBrushPt);
REAL(CreatePen);
REAL(CreatePenIndirect);
REAL(ExtCreatePen);
REAL(CreateRectRgn);
REAL(CreateRectRgnIndirect);
REAL(CreateRoundRectRgn);
REAL(CreateEllipticRgn);
REAL(CreateEllipticRgnIndirect);
REAL(CreatePolygonRgn);
REAL(ExtCreateRegion);
REAL(CreatePalette);
REAL(CreateHalftonePalette);
REAL(DeleteObject);
REAL(GetDC);
REAL(GetDCEx);
REAL(GetWindowDC);
REAL(ReleaseDC);
REAL(BeginPaint);
REAL(EndPaint);
REAL(CreateIcon);
REAL(CreateIconIndirect);
REAL(CreateIconFromResource);
REAL(CreateIconFromResourceEx);
REAL(CreateCursor);
REAL(CopyIcon);
REAL(CopyImage);
REAL(LoadImageA);
REAL(LoadImageW);
REAL(LoadBitmapA);
REAL(LoadBitmapW);
REAL(GetIconInfo);
REAL(DestroyIcon);
REAL(DestroyCursor);
REAL(CreateMenu);
REAL(CreatePopupMenu);
REAL(LoadMenuA);
REAL(LoadMenuW);
REAL(LoadMenuIndirectA);
REAL(LoadMenuIndirectW);

HFONT WINAPI HookCreateFontA(int h, int w, int esc, int orient, int weight, DWORD italic,
                             DWORD underline, DWORD strike, DWORD charset, DWORD out, DWORD clip,
                             DWORD quality, DWORD pitch, LPCSTR face) {
  return Made(real_CreateFontA(h, w, esc, orient, weight, italic, underline, strike, charset, out,
                               clip, quality, pitch, face),
              kFont);
}
HFONT WINAPI HookCreateFontW(int h, int w, int esc, int orient, int weight, DWORD italic,
                             DWORD underline, DWORD strike, DWORD charset, DWORD out, DWORD clip,
                             DWORD quality, DWORD pitch, LPCWSTR face) {
  return Made(real_CreateFontW(h, w, esc, orient, weight, italic, underline, strike, charset, out,
                               clip, quality, pitch, face),
              kFont);
}
HFONT WINAPI HookCreateFontIndirectA(const LOGFONTA* lf) {
  return Made(real_CreateFontIndirectA(lf), kFont);
}
HFONT WINAPI HookCreateFontIndirectW(const LOGFONTW* lf) {
  return Made(real_CreateFontIndirectW(lf), kFont);
}

HDC WINAPI HookCreateCompatibleDC(HDC dc) { return Made(real_CreateCompatibleDC(dc), kDc); }
HDC WINAPI HookCreateDCA(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) {
  return Made(real_CreateDCA(a, b, c, d), kDc);
}
HDC WINAPI HookCreateDCW(LPCWSTR a, LPCWSTR b, LPCWSTR c, const DEVMODEW* d) {
  return Made(real_CreateDCW(a, b, c, d), kDc);
}
HDC WINAPI HookCreateICA(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) {
  return Made(real_CreateICA(a, b, c, d), kDc);
}
HDC WINAPI HookCreateICW(LPCWSTR a, LPCWSTR b, LPCWSTR c, const DEVMODEW* d) {
  return Made(real_CreateICW(a, b, c, d), kDc);
}
BOOL WINAPI HookDeleteDC(HDC dc) {
  BOOL ok = real_DeleteDC(dc);
  if (ok) Freed(dc);
  return ok;
}

HBITMAP WINAPI HookCreateCompatibleBitmap(HDC dc, int w, int h) {
  return Made(real_CreateCompatibleBitmap(dc, w, h), kBitmap);
}
HBITMAP WINAPI HookCreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
  return Made(real_CreateBitmap(w, h, planes, bits, data), kBitmap);
}
HBITMAP WINAPI HookCreateBitmapIndirect(const BITMAP* bm) {
  return Made(real_CreateBitmapIndirect(bm), kBitmap);
}
HBITMAP WINAPI HookCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* h, DWORD init, const void* bits,
                                  const BITMAPINFO* info, UINT usage) {
  return Made(real_CreateDIBitmap(dc, h, init, bits, info, usage), kBitmap);
}
HBITMAP WINAPI HookCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                    HANDLE section, DWORD offset) {
  return Made(real_CreateDIBSection(dc, info, usage, bits, section, offset), kBitmap);
}

HBRUSH WINAPI HookCreateSolidBrush(COLORREF c) { return Made(real_CreateSolidBrush(c), kBrush); }
HBRUSH WINAPI HookCreateHatchBrush(int hatch, COLORREF c) {
  return Made(real_CreateHatchBrush(hatch, c), kBrush);
}
HBRUSH WINAPI HookCreatePatternBrush(HBITMAP bm) {
  return Made(real_CreatePatternBrush(bm), kBrush);
}
HBRUSH WINAPI HookCreateBrushIndirect(const LOGBRUSH* lb) {
  return Made(real_CreateBrushIndirect(lb), kBrush);
}
HBRUSH WINAPI HookCreateDIBPatternBrushPt(const void* dib, UINT usage) {
  return Made(real_CreateDIBPatternBrushPt(dib, usage), kBrush);
}

HPEN WINAPI HookCreatePen(int style, int width, COLORREF c) {
  return Made(real_CreatePen(style, width, c), kPen);
}
HPEN WINAPI HookCreatePenIndirect(const LOGPEN* lp) {
  return Made(real_CreatePenIndirect(lp), kPen);
}
HPEN WINAPI HookExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD n,
                             const DWORD* dashes) {
  return Made(real_ExtCreatePen(style, width, lb, n, dashes), kPen);
}

HRGN WINAPI HookCreateRectRgn(int l, int t, int r, int b) {
  return Made(real_CreateRectRgn(l, t, r, b), kRegion);
}
HRGN WINAPI HookCreateRectRgnIndirect(const RECT* rc) {
  return Made(real_CreateRectRgnIndirect(rc), kRegion);
}
HRGN WINAPI HookCreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Made(real_CreateRoundRectRgn(l, t, r, b, w, h), kRegion);
}
HRGN WINAPI HookCreateEllipticRgn(int l, int t, int r, int b) {
  return Made(real_CreateEllipticRgn(l, t, r, b), kRegion);
}
HRGN WINAPI HookCreateEllipticRgnIndirect(const RECT* rc) {
  return Made(real_CreateEllipticRgnIndirect(rc), kRegion);
}
HRGN WINAPI HookCreatePolygonRgn(const POINT* pts, int n, int mode) {
  return Made(real_CreatePolygonRgn(pts, n, mode), kRegion);
}
HRGN WINAPI HookExtCreateRegion(const XFORM* x, DWORD n, const RGNDATA* data) {
  return Made(real_ExtCreateRegion(x, n, data), kRegion);
}

HPALETTE WINAPI HookCreatePalette(const LOGPALETTE* lp) {
  return Made(real_CreatePalette(lp), kPalette);
}
HPALETTE WINAPI HookCreateHalftonePalette(HDC dc) {
  return Made(real_CreateHalftonePalette(dc), kPalette);
}

BOOL WINAPI HookDeleteObject(HGDIOBJ obj) {
  BOOL ok = real_DeleteObject(obj);
  if (ok && obj) Freed(obj);
  return ok;
}

HDC WINAPI HookGetDC(HWND w) { return Made(real_GetDC(w), kHeldDc); }
HDC WINAPI HookGetDCEx(HWND w, HRGN clip, DWORD flags) {
  return Made(real_GetDCEx(w, clip, flags), kHeldDc);
}
HDC WINAPI HookGetWindowDC(HWND w) { return Made(real_GetWindowDC(w), kHeldDc); }
// Counted as given back whatever it answers: for a class or own DC it may answer 0, and it is the
// GetDC without a ReleaseDC that leaks.
int WINAPI HookReleaseDC(HWND w, HDC dc) {
  int ok = real_ReleaseDC(w, dc);
  if (dc) Freed(dc);
  return ok;
}
HDC WINAPI HookBeginPaint(HWND w, LPPAINTSTRUCT ps) {
  return Made(real_BeginPaint(w, ps), kHeldDc);
}
BOOL WINAPI HookEndPaint(HWND w, const PAINTSTRUCT* ps) {
  BOOL ok = real_EndPaint(w, ps);
  if (ps && ps->hdc) Freed(ps->hdc);  // EndPaint always returns nonzero
  return ok;
}

HICON WINAPI HookCreateIcon(HINSTANCE inst, int w, int h, BYTE planes, BYTE bits, const BYTE* and_,
                            const BYTE* xor_) {
  return Made(real_CreateIcon(inst, w, h, planes, bits, and_, xor_), kIcon);
}
HICON WINAPI HookCreateIconIndirect(PICONINFO info) {
  return Made(real_CreateIconIndirect(info), kIcon);
}
HICON WINAPI HookCreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD ver) {
  return Made(real_CreateIconFromResource(bits, size, icon, ver), kIcon);
}
HICON WINAPI HookCreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD ver, int w,
                                          int h, UINT flags) {
  HICON made = real_CreateIconFromResourceEx(bits, size, icon, ver, w, h, flags);
  return flags & LR_SHARED ? made : Made(made, kIcon);
}
HCURSOR WINAPI HookCreateCursor(HINSTANCE inst, int x, int y, int w, int h, const void* and_,
                                const void* xor_) {
  return Made(real_CreateCursor(inst, x, y, w, h, and_, xor_), kIcon);
}
HICON WINAPI HookCopyIcon(HICON icon) { return Made(real_CopyIcon(icon), kIcon); }
HANDLE WINAPI HookCopyImage(HANDLE image, UINT type, int w, int h, UINT flags) {
  HANDLE made = real_CopyImage(image, type, w, h, flags);
  if (made && made != image && (flags & LR_COPYDELETEORG)) Freed(image);
  return made == image ? made : Made(made, ImageKind(type));
}
HANDLE WINAPI HookLoadImageA(HINSTANCE inst, LPCSTR name, UINT type, int w, int h, UINT flags) {
  HANDLE made = real_LoadImageA(inst, name, type, w, h, flags);
  return flags & LR_SHARED ? made : Made(made, ImageKind(type));
}
HANDLE WINAPI HookLoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int w, int h, UINT flags) {
  HANDLE made = real_LoadImageW(inst, name, type, w, h, flags);
  return flags & LR_SHARED ? made : Made(made, ImageKind(type));
}
HBITMAP WINAPI HookLoadBitmapA(HINSTANCE inst, LPCSTR name) {
  return Made(real_LoadBitmapA(inst, name), kBitmap);
}
HBITMAP WINAPI HookLoadBitmapW(HINSTANCE inst, LPCWSTR name) {
  return Made(real_LoadBitmapW(inst, name), kBitmap);
}
// The two bitmaps it fills in are the caller's to delete.
BOOL WINAPI HookGetIconInfo(HICON icon, PICONINFO info) {
  BOOL ok = real_GetIconInfo(icon, info);
  if (ok && info) {
    Made(info->hbmMask, kBitmap);
    Made(info->hbmColor, kBitmap);
  }
  return ok;
}
BOOL WINAPI HookDestroyIcon(HICON icon) {
  BOOL ok = real_DestroyIcon(icon);
  if (ok) Freed(icon);
  return ok;
}
BOOL WINAPI HookDestroyCursor(HCURSOR cursor) {
  BOOL ok = real_DestroyCursor(cursor);
  if (ok) Freed(cursor);
  return ok;
}

// Menus are only noted here; the count asks IsMenu, since a menu dies with its parent menu or window.
HMENU WINAPI HookCreateMenu() { return Made(real_CreateMenu(), kMenu); }
HMENU WINAPI HookCreatePopupMenu() { return Made(real_CreatePopupMenu(), kMenu); }
HMENU WINAPI HookLoadMenuA(HINSTANCE inst, LPCSTR name) {
  return Made(real_LoadMenuA(inst, name), kMenu);
}
HMENU WINAPI HookLoadMenuW(HINSTANCE inst, LPCWSTR name) {
  return Made(real_LoadMenuW(inst, name), kMenu);
}
HMENU WINAPI HookLoadMenuIndirectA(const MENUTEMPLATEA* t) {
  return Made(real_LoadMenuIndirectA(t), kMenu);
}
HMENU WINAPI HookLoadMenuIndirectW(const MENUTEMPLATEW* t) {
  return Made(real_LoadMenuIndirectW(t), kMenu);
}

struct Hook {
  const char* name;
  void* hook;
  void** real;
};

#define HOOK(name) {#name, (void*)Hook##name, (void**)&real_##name}

const Hook kHooks[] = {
    HOOK(CreateFontA),
    HOOK(CreateFontW),
    HOOK(CreateFontIndirectA),
    HOOK(CreateFontIndirectW),
    HOOK(CreateCompatibleDC),
    HOOK(CreateDCA),
    HOOK(CreateDCW),
    HOOK(CreateICA),
    HOOK(CreateICW),
    HOOK(DeleteDC),
    HOOK(CreateCompatibleBitmap),
    HOOK(CreateBitmap),
    HOOK(CreateBitmapIndirect),
    HOOK(CreateDIBitmap),
    HOOK(CreateDIBSection),
    HOOK(CreateSolidBrush),
    HOOK(CreateHatchBrush),
    HOOK(CreatePatternBrush),
    HOOK(CreateBrushIndirect),
    HOOK(CreateDIBPatternBrushPt),
    HOOK(CreatePen),
    HOOK(CreatePenIndirect),
    HOOK(ExtCreatePen),
    HOOK(CreateRectRgn),
    HOOK(CreateRectRgnIndirect),
    HOOK(CreateRoundRectRgn),
    HOOK(CreateEllipticRgn),
    HOOK(CreateEllipticRgnIndirect),
    HOOK(CreatePolygonRgn),
    HOOK(ExtCreateRegion),
    HOOK(CreatePalette),
    HOOK(CreateHalftonePalette),
    HOOK(DeleteObject),
    HOOK(GetDC),
    HOOK(GetDCEx),
    HOOK(GetWindowDC),
    HOOK(ReleaseDC),
    HOOK(BeginPaint),
    HOOK(EndPaint),
    HOOK(CreateIcon),
    HOOK(CreateIconIndirect),
    HOOK(CreateIconFromResource),
    HOOK(CreateIconFromResourceEx),
    HOOK(CreateCursor),
    HOOK(CopyIcon),
    HOOK(CopyImage),
    HOOK(LoadImageA),
    HOOK(LoadImageW),
    HOOK(LoadBitmapA),
    HOOK(LoadBitmapW),
    HOOK(GetIconInfo),
    HOOK(DestroyIcon),
    HOOK(DestroyCursor),
    HOOK(CreateMenu),
    HOOK(CreatePopupMenu),
    HOOK(LoadMenuA),
    HOOK(LoadMenuW),
    HOOK(LoadMenuIndirectA),
    HOOK(LoadMenuIndirectW),
};

// A maker of objects the caller frees, judged by its name, so that a new import without a hook is
// reported rather than silently missed. Windows are enumerated instead, and shared icons and
// cursors, strings, rectangles and the caret are nothing to count.
bool LooksLikeMaker(const char* name) {
  static const char* const kPrefixes[] = {"Create", "ExtCreate", "Load", "Copy"};
  static const char* const kNothingToCount[] = {
      "CreateWindowExA", "CreateWindowExW", "CreateDialogParamA",   "CreateDialogParamW",
      "CreateDialogIndirectParamA",       "CreateDialogIndirectParamW",
      "LoadIconA",       "LoadIconW",       "LoadCursorA",          "LoadCursorW",
      "LoadStringA",     "LoadStringW",     "CopyRect",             "CreateCaret"};
  bool prefixed = false;
  for (const char* p : kPrefixes) prefixed |= strncmp(name, p, strlen(p)) == 0;
  if (!prefixed) return false;
  for (const char* n : kNothingToCount)
    if (strcmp(name, n) == 0) return false;
  return true;
}

bool FromSystemDll(const char* dll) {
  return lstrcmpiA(dll, "gdi32.dll") == 0 || lstrcmpiA(dll, "user32.dll") == 0;
}

// Points the exe's import slots for the functions above at the hooks; returns the names patched.
std::string PatchImports() {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::string patched;
  if (!dir.VirtualAddress) return patched;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
       ++d) {
    if (!FromSystemDll(reinterpret_cast<const char*>(base + d->Name)) || !d->OriginalFirstThunk)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      const char* name = reinterpret_cast<const char*>(by_name->Name);
      bool hooked = false;
      for (const Hook& h : kHooks) {
        if (lstrcmpA(h.name, name) != 0) continue;
        DWORD old = 0;
        if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old))
          break;
        *h.real = reinterpret_cast<void*>(slots->u1.Function);
        slots->u1.Function = reinterpret_cast<DWORD_PTR>(h.hook);
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
        if (!patched.empty()) patched += ',';
        patched += name;
        hooked = true;
        break;
      }
      if (!hooked && LooksLikeMaker(name)) {
        if (!g_unhooked.empty()) g_unhooked += ',';
        g_unhooked += name;
      }
    }
  }
  return patched;
}

struct Windows {
  std::set<HWND> all;
  static BOOL CALLBACK Child(HWND h, LPARAM self) {
    reinterpret_cast<Windows*>(self)->all.insert(h);
    return TRUE;
  }
  static BOOL CALLBACK Top(HWND h, LPARAM self) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) reinterpret_cast<Windows*>(self)->Add(h);
    return TRUE;
  }
  void Add(HWND h) {
    all.insert(h);
    EnumChildWindows(h, Child, (LPARAM)this);
  }
};

// Every window of this process: top-level, message-only, and all their descendants.
std::set<HWND> ProcessWindows() {
  Windows w;
  EnumWindows(Windows::Top, (LPARAM)&w);
  for (HWND h = nullptr; (h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr));) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) w.Add(h);
  }
  return w.all;
}

void AddMenuTree(HMENU menu, std::set<HMENU>& out) {
  if (!menu || !IsMenu(menu) || !out.insert(menu).second) return;
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) AddMenuTree(GetSubMenu(menu, i), out);
}

// The bytes the process's heaps hand out and what they hold from the system: a leak grows the first,
// a heap that only fragments grows the second.
void AddHeapBytes(std::string& report) {
  HANDLE heaps[64];
  DWORD n = GetProcessHeaps(64, heaps);
  unsigned long long busy = 0, committed = 0;
  for (DWORD i = 0; i < n && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY e = {};
    while (HeapWalk(heaps[i], &e)) {
      if (e.wFlags & PROCESS_HEAP_REGION)
        committed += e.Region.dwCommittedSize;
      else if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY)
        busy += e.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  report += "heap_busy_bytes=" + std::to_string(busy) + "\nheap_committed_bytes=" +
            std::to_string(committed) + "\n";
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeCount(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  std::string report;
  {
    Lock lock;
    if (!g_patched) {
      g_patched = true;
      g_since = "first_count";
      g_hooked = PatchImports();
    }
    report += std::string("since=") + g_since + "\nhooked=" + g_hooked + "\nunhooked=" +
              g_unhooked + "\n";
  }
  long counts[kKinds] = {};
  std::set<HMENU> tracked_menus;
  {
    Lock lock;
    for (auto it = g_live.begin(); it != g_live.end();) {
      if (it->second.kind == kMenu) {
        if (!IsMenu((HMENU)it->first)) {
          it = g_live.erase(it);
          continue;
        }
        tracked_menus.insert((HMENU)it->first);
      } else {
        ++counts[it->second.kind];
      }
      ++it;
    }
  }
  std::set<HWND> windows = ProcessWindows();
  std::set<HMENU> menus;
  for (HMENU m : tracked_menus) AddMenuTree(m, menus);
  for (HWND w : windows)
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) AddMenuTree(GetMenu(w), menus);
  counts[kMenu] = (long)menus.size();

  long gdi = 0;
  for (int k = kFont; k <= kHeldDc; ++k) gdi += counts[k];
  long user = counts[kIcon] + counts[kMenu] + (long)windows.size();
  report += "gdi=" + std::to_string(gdi) + "\nuser=" + std::to_string(user) + "\n";
  for (int k = 0; k < kKinds; ++k)
    report += std::string(kKindNames[k]) + "=" + std::to_string(counts[k]) + "\n";
  report += "window=" + std::to_string(windows.size()) + "\n";
  {
    Lock lock;
    report += "unknown_frees=" + std::to_string(g_unknown_frees) + "\n";
  }
  AddHeapBytes(report);
  return WriteReport(req, report);
}

void ProbeCountInit() {
  InitializeCriticalSection(&g_lock);
  // Loaded under the loader lock: patching is plain memory writes, nothing that loads a DLL.
  WCHAR wanted[MAX_PATH] = {}, exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (GetEnvironmentVariableW(L"LF_PROBE_COUNT", wanted, MAX_PATH) && lstrcmpiW(wanted, exe) == 0) {
    g_patched = true;
    g_since = "start";
    g_hooked = PatchImports();
  }
}
