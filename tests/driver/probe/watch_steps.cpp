// Watches one pixel of a window while "次を表示" steps are keyed to it, from inside the program: a fade
// lasts a few hundred milliseconds, less than an X screenshot takes to start, so the pixels are read
// where the window keeps them, in its own DC, as often as the thread gets to run.
//
// The input file holds "X Y MS KEYS SHOT": the pixel (in the window's client area), how long to watch,
// how many Right keys to post to the window's top-level window (the first at the start, each further
// one as soon as the pixel has changed since the last), and a value RRGGBB (or "-" for none): the
// whole client is captured the first time the pixel lies half-way (40 to 60 %) from its first value
// to that one in every channel; or "@MS": MS milliseconds after the pixel first changed (for a
// picture to look at, where the photos are no flat colours).
// The report: a line "values V V ..." with each value the pixel took, in order, repeats left out (hex
// RRGGBB); with a SHOT value, a second line "W H RRGGBB..." of the capture, or "0 0" for none.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "probe.h"

namespace {

std::string Hex(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// How far b lies from a towards c, 0 to 100, by the channel that changes most; -1 where another
// channel lies outside its own range (with a little slack for rounding).
int Between(COLORREF a, COLORREF b, COLORREF c) {
  int part = -1, widest = 0;
  for (int shift : {0, 8, 16}) {
    int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF, z = (c >> shift) & 0xFF;
    int lo = (x < z ? x : z) - 2, hi = (x < z ? z : x) + 2;
    if (y < lo || y > hi) return -1;
    if (std::abs(z - x) > widest) {
      widest = std::abs(z - x);
      part = (y - x) * 100 / (z - x);
    }
  }
  return part < 0 || part > 100 ? -1 : part;
}

std::string CaptureClient(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  int w = r.right, h = r.bottom;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return "0 0";
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = GetDC(window);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::string out = std::to_string(w) + " " + std::to_string(h);
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    char hex[8];
    out.reserve(out.size() + std::size_t(w) * h * 7);
    for (int i = 0; i < w * h; ++i) {
      std::snprintf(hex, sizeof hex, " %06X", (unsigned)(px[i] & 0xFFFFFF));
      out += hex;
    }
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(window, dc);
  return out;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeWatchSteps(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  char input[128] = {};
  HANDLE f = CreateFileW(req->out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
  DWORD got = 0;
  ReadFile(f, input, sizeof input - 1, &got, nullptr);
  CloseHandle(f);
  int x = 0, y = 0, ms = 0, keys = 0;
  char shot[16] = {};
  if (std::sscanf(input, "%d %d %d %d %15s", &x, &y, &ms, &keys, shot) != 5) return kProbeWriteFailed;
  const bool wantShot = shot[0] != '-';
  const bool byTime = shot[0] == '@';
  const DWORD after = byTime ? std::strtoul(shot + 1, nullptr, 10) : 0;
  DWORD changedAt = 0;
  const unsigned long to = byTime ? 0 : std::strtoul(shot, nullptr, 16);
  const COLORREF target = RGB(to >> 16, (to >> 8) & 0xFF, to & 0xFF);
  HWND top = GetAncestor(window, GA_ROOT);
  HDC dc = GetDC(window);
  COLORREF first = GetPixel(dc, x, y), last = first, sinceKey = first;
  std::string values = "values " + Hex(first), picture = "0 0";
  int posted = 0;
  auto key = [&] {
    PostMessageW(top, WM_KEYDOWN, VK_RIGHT, 1);
    PostMessageW(top, WM_KEYUP, VK_RIGHT, 0xC0000001);
    ++posted;
    sinceKey = last;
  };
  if (keys > 0) key();
  DWORD start = GetTickCount();
  while (GetTickCount() - start < (DWORD)ms) {
    COLORREF now = GetPixel(dc, x, y);
    if (now != last) {
      values += " " + Hex(now);
      last = now;
      if (!changedAt) changedAt = GetTickCount();
    }
    if (posted < keys && now != sinceKey) key();
    if (wantShot && picture == "0 0") {
      bool half = byTime ? changedAt && GetTickCount() - changedAt >= after
                         : Between(first, now, target) >= 40 && Between(first, now, target) <= 60;
      if (half) picture = CaptureClient(window);
    }
    Sleep(1);
  }
  ReleaseDC(window, dc);
  std::string report = values + "\n";
  if (wantShot) report += picture + "\n";
  return WriteReport(req, report);
}

// Sets the work area inside the program (Wine keeps it per process) from "L T R B" in the input file,
// then tells the window, as the shell does when the taskbar moves.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeSetWorkArea(void* param) {
  auto* req = static_cast<ProbeRequest*>(param);
  HWND window = (HWND)(ULONG_PTR)req->hwnd;
  if (!window || !IsWindow(window)) return kProbeNoWindow;
  char input[64] = {};
  HANDLE f = CreateFileW(req->out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kProbeWriteFailed;
  DWORD got = 0;
  ReadFile(f, input, sizeof input - 1, &got, nullptr);
  CloseHandle(f);
  RECT r = {};
  if (std::sscanf(input, "%ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom) != 4) return kProbeWriteFailed;
  if (!SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, 0)) return kProbeWriteFailed;
  // A message that may carry a pointer is sent, never posted.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_NORMAL, 5000, &answer);
  RECT now = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &now, 0);
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", now.left, now.top, now.right, now.bottom);
  return WriteReport(req, text);
}
