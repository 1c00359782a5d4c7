// driver.exe: drives a running Lumiframe.exe the way a user would, for the end-to-end tests.
//
//   driver [--pid N] [--exe NAME] [--timeout SECONDS] [--desktop NAME] COMMAND ARGS...
//
// The program is found by process id (--pid, else the process named NAME, default Lumiframe.exe;
// the driver waits for it). Output is UTF-8, one fact a line; arguments are taken as Unicode.
// Every wait polls with a deadline (--timeout, default 10 s) and ends with exit code 1 and a
// message on stderr; usage errors exit with 2. --desktop looks for windows on that desktop (the Wine
// desktop "shell" that ./lumiframe run starts the program on) instead of its own.
//
// WIN names a window of the program: "0x1A2B" (a handle as printed), or a class name, optionally
// narrowed by --title TEXT; top-level windows are searched first, then child windows.
//
//   pid                        the process id
//   wait-window WIN [--visible|--hidden]
//                              waits for such a window, prints its handle
//   wait-gone WIN [--visible]  waits until no such (visible) window exists
//   window-info WIN            key=value lines: class, id, visible, style, exstyle, topmost, owner,
//                              owner_class, rect (left,top,right,bottom), client (width,height),
//                              text, layered, alpha (only when layered)
//   text WIN                   the window text as the control holds it (edit boxes too)
//   find-child WIN CLASS [--text T] [--index N]
//                              handle of a descendant window
//   box [--caption C]          waits for a message box; line 1 its caption, then its text with
//                              CR LF turned into line breaks
//   box-buttons [--caption C]  "ID TEXT" for each button of the box
//   box-count                  the number of message boxes shown now (no wait)
//   answer yes|no|ok|cancel|esc [--caption C]
//                              answers the box (a button click, or Esc to the focused control)
//                              and waits until it is gone
//   tray rdown|rup|rclick|ldown|lup|lclick|dblclk [--class C] [--at X,Y]
//                              posts the tray callback WM_TRAYNOTIFY (0x464) to the window of
//                              class C (TForm1), as the shell does; --at first moves the cursor;
//                              --menu-ms then waits for the popup menu and prints menu_ms=N, the
//                              time from the post to the menu shown (benchmarks)
//   tray-icon [--class C]      "present" or "absent": the shell knows an icon (hwnd, uID 0)
//   taskbar-restart [--class C]        the shell forgets the icon of C (TForm1), then broadcasts
//                                       "TaskbarCreated", as a restarting taskbar does
//   tray-refusals              refused=K and adds=M: of the program's NIM_ADD calls (M), how many
//                              the probe refused (a program started by `launch` with
//                              LF_PROBE_TRAY_REFUSALS=N in its environment has its first N refused)
//   wallpaper-refusal on|off|count|time
//                              on: the program's SystemParametersInfoW(SPI_SETDESKWALLPAPER) calls
//                              fail from now on, as when Windows refuses a wallpaper; off: they
//                              pass again; each prints refused=K and sets=M (such calls since the
//                              first wallpaper-refusal, M, and how many of them were refused);
//                              time: longest_us=N, the longest a set that went through held its
//                              calling thread since the last time (benchmarks)
//   slow-reads hold NAME [LOG] [--from N]|release|release-at-wait|state
//                              hold: the program's ReadFile calls of a file whose name ends with
//                              NAME, from the Nth (2) of each handle on, wait on any thread but
//                              TForm1's until release (or 60 s), or release-at-wait: TForm1's next
//                              wait with a time limit; each prints waiting=N (reads waiting now)
//                              and held=M (held so far). LOG (a file) gets "read" for each read of
//                              the file and "wait" for that wait
//   step-times [start]         start: from now on the probe times each tick (a WM_TIMER) to its
//                              step on the screen (the paint or wallpaper set that ends next);
//                              each prints steps=N and longest_us=M since the start (benchmarks)
//   wait-tray present|absent [WIN]
//                              waits for that; WIN defaults to TForm1, a handle also works after
//                              the window is gone
//   menu                       waits for the open popup menu; one line per item: two spaces per
//                              submenu level, "-" for a separator, else "[x] " or "[ ] " and the
//                              caption, " (disabled)" when grayed
//   choose PATH                chooses "モード選択/ウィンドウ" in the open menu with the keys a user
//                              presses; waits until the menu is closed
//   menu-close                 Escape until the menu is closed
//   slider WIN|INDEX get|set N|key right|left|up|down|pgup|pgdn|home|end
//                              INDEX counts the track bars of the Toption window from 0; set ends
//                              the way a drag does (TBM_SETPOS, then WM_HSCROLL TB_THUMBPOSITION
//                              and TB_ENDTRACK to the parent)
//   click WIN|CAPTION          clicks a button or radio button (BM_CLICK)
//   radio-state                "[x] TEXT" / "[ ] TEXT" for every radio button of the program
//   file-dialog [--title T] FILE...
//   file-dialog [--title T] --cancel
//   file-dialog [--title T] --list FILE
//   file-dialog [--title T] --filters
//                              the same with the names read from FILE (UTF-8, one a line), for
//                              more than a command line holds
//                              fills the open dialog's file name box (several names quoted, after
//                              changing to their folder) and confirms, or cancels; waits until
//                              the dialog is gone; --filters prints the names of the file type
//                              box's entries, one a line, and leaves the dialog open
//   tips                       the tips of the tray icons the shell shows, one a line
//   wait-tip TEXT              waits until one of them is TEXT
//   tray-image TIP             waits for the tray icon with that tip and prints, as a PPM picture
//                              (P3), what its place in the tray shows
//   small-icon WIN             the window's small icon (title bar, Alt+Tab) drawn over white, as a
//                              PPM picture (P3) of its own size
//   dpi-changed WIN            sends WM_DPICHANGED with the window's own DPI and rectangle, as the
//                              system does when the scale of the window's screen changes; prints
//                              the DPI
//   mouse-click WIN [--at X,Y] posts a left button press and release at a client point (default:
//                              the centre)
//   close WIN                  posts WM_CLOSE
//   post WIN MSG WPARAM LPARAM [N]
//                              posts a message N times (default 1) at once (numbers: decimal, or
//                              hexadecimal after 0x), as key presses or wheel notches arrive
//   foreground                 the handle of the foreground window, or 0x0
//   wait-exit                  waits for the process to end, prints its exit code
//   gui-resources              gdi=N, user=N (GetGuiResources; Wine answers 0), private_bytes=N,
//                              working_set=N, then the probe's own count: counted_gdi=N,
//                              counted_user=N and one counted_KIND=N a kind (font, bitmap, dc,
//                              held_dc, icon, menu, window, ...; tests/driver/probe/count.cpp);
//                              counted_hooked=NAMES (the imports patched), counted_unhooked=NAMES
//                              (imports that look like object makers the probe cannot count),
//                              counted_since=start
//                              when the program was started by `launch`, else first_count: the
//                              first call patches and sees only objects made after it;
//                              counted_heap_busy_bytes=N and counted_heap_committed_bytes=N, the
//                              bytes the process's heaps hand out and hold (a leak grows the first)
//   cpu                        cpu_ms=N (the program's user and kernel time so far),
//                              private_bytes=N, peak_private_bytes=N
//   layout WIN                 "client=W,H", then for each descendant window "CLASS l,t,r,b font=H TEXT"
//                              (its rectangle in WIN's client coordinates, its font's lfHeight, the
//                              first line of its text), read inside the program
//   work-area                  the primary monitor's work area: left,top,right,bottom
//   dpi-change WIN NEW OLD     sends WIN the WM_DPICHANGED a move from a monitor at OLD DPI to one
//                              at NEW sends, suggesting its rectangle scaled by NEW / OLD
//   launch EXE ARGS...         starts EXE (from the current folder) with the probe counting from
//                              its first instruction (see gui-resources), waits for it to end and
//                              exits with its exit code
//   record FILE ARGS...        appends ARGS (joined by spaces) as one line to FILE; registered as
//                              a URL handler, it shows what the program opened
//   hold FILE [--seconds N] [--exclusive] [--until FLAG]
//                              opens FILE for writing (others may read and write it), prints
//                              "held", keeps it open N seconds (default 30), as another program
//                              writing the file would; --exclusive shares it with nobody, as an
//                              editor or a spreadsheet holding it does; --until FLAG lets go as
//                              soon as the file FLAG exists
//   wallpaper                  the desktop wallpaper's path (SPI_GETDESKWALLPAPER)
//   watch-block --until FLAG [--seconds N]
//                              asks the program's GUI thread over and over (WM_NULL to one of its
//                              windows, from the moment it has one) until the file FLAG exists or
//                              the program ends (at most N s, default 120); prints "watching"
//                              once it has a window, then max_block_ms=N: the longest wait for
//                              an answer, which is the longest time the GUI was blocked
//   watch-memory --until FLAG [--seconds N]
//                              samples the program's private bytes every few milliseconds until
//                              the file FLAG exists or the program ends; prints "watching", then
//                              max_private_bytes=N (Wine keeps no peak of its own)
//   repaint WIN                invalidates the window, so its thread paints it again
//   type WIN TEXT [--enter]    puts the caret of the edit box WIN at the end of its text and types
//                              TEXT there as keyboard characters, then Enter with --enter
//   drop WIN PATH... [--tray ACTION] [--box-ms]
//                              posts WIN the WM_DROPFILES of the shell dropping those files and
//                              folders on it (the drop's memory made inside the program); --tray
//                              then posts the tray callback as `tray ACTION` does, so that it comes
//                              right behind the drop, as from a user quick with the mouse;
//                              --box-ms waits for the message box that ends it and prints
//                              box_ms=N, the time from the drop to the box (within 50 ms)
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "inject.h"
#include "utf8.h"

#ifndef MN_GETHMENU
#define MN_GETHMENU 0x01E1
#endif

namespace {

constexpr UINT kTrayNotify = WM_USER + 100;
constexpr int kBoxTextId = 1000;
// The text of a stock MessageBox carries this id; the program's own boxes use kBoxTextId.
constexpr int kStockBoxTextId = 0xFFFF;

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- text ----

using lfdrv::Utf8;
using lfdrv::Wide;

void Print(const std::wstring& line) {
  std::string bytes = Utf8(line) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), (DWORD)bytes.size(), &written, nullptr);
}

std::wstring Hex(ULONG_PTR v) {
  wchar_t buf[32];
  wsprintfW(buf, L"0x%lx", (unsigned long)v);
  return buf;
}

std::wstring Num(long long v) { return std::to_wstring(v); }

std::wstring Replace(std::wstring s, const std::wstring& from, const std::wstring& to) {
  for (size_t at = s.find(from); at != std::wstring::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

// ---- options ----

double g_timeout_s = 10;
DWORD g_pid = 0;
std::wstring g_exe = L"Lumiframe.exe";

struct Args {
  std::vector<std::wstring> positional;
  std::vector<std::pair<std::wstring, std::wstring>> options;  // "--name" -> value ("" for flags)

  bool Has(const wchar_t* name) const {
    for (auto& o : options)
      if (o.first == name) return true;
    return false;
  }
  // The last one given wins, so a caller can override what a wrapper passes first.
  std::wstring Get(const wchar_t* name, const std::wstring& fallback = L"") const {
    for (auto o = options.rbegin(); o != options.rend(); ++o)
      if (o->first == name) return o->second;
    return fallback;
  }
  const std::wstring& At(size_t i, const char* what) const {
    if (i >= positional.size()) throw UsageError(std::string("missing ") + what);
    return positional[i];
  }
};

// Options that take a value; the rest are flags.
bool TakesValue(const std::wstring& name) {
  for (const wchar_t* n : {L"--pid", L"--exe", L"--timeout", L"--title", L"--caption", L"--class",
                           L"--at", L"--text", L"--index", L"--seconds", L"--until", L"--list",
                           L"--tray", L"--desktop", L"--shot", L"--from"})
    if (name == n) return true;
  return false;
}

Args ParseArgs(int argc, wchar_t** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::wstring s = argv[i];
    if (s.size() > 2 && s.compare(0, 2, L"--") == 0) {
      if (TakesValue(s)) {
        if (i + 1 >= argc) throw UsageError("option " + Utf8(s) + " needs a value");
        a.options.emplace_back(s, argv[++i]);
      } else {
        a.options.emplace_back(s, L"");
      }
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

// ---- waiting ----

// Polls `done` until it returns true or the deadline passes.
void WaitFor(const std::string& what, const std::function<bool()>& done) {
  DWORD start = GetTickCount(), limit = (DWORD)(g_timeout_s * 1000);
  for (;;) {
    if (done()) return;
    if (GetTickCount() - start >= limit)
      throw Failure("timeout after " + std::to_string((int)g_timeout_s) + " s waiting for " +
                    what);
    Sleep(50);
  }
}

// ---- the process ----

DWORD FindProcess(const std::wstring& exe) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W pe = {};
  pe.dwSize = sizeof pe;
  DWORD found = 0;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (lstrcmpiW(pe.szExeFile, exe.c_str()) == 0) {
      found = pe.th32ProcessID;
      break;
    }
  CloseHandle(snap);
  return found;
}

DWORD Pid() {
  if (!g_pid) WaitFor("process " + Utf8(g_exe), [] { return (g_pid = FindProcess(g_exe)) != 0; });
  return g_pid;
}

// ---- windows ----

std::wstring ClassOf(HWND h) {
  wchar_t buf[256] = {};
  GetClassNameW(h, buf, 256);
  return buf;
}

// The text as the control holds it; WM_GETTEXT reaches edit boxes of another process too.
std::wstring TextOf(HWND h) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
  }
  std::wstring text(len + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, len + 1, (LPARAM)&text[0], SMTO_ABORTIFHUNG, 2000, &got);
  text.resize(got);
  return text;
}

DWORD PidOf(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  return pid;
}

BOOL CALLBACK Collect(HWND h, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
  return TRUE;
}

std::vector<HWND> TopWindows(DWORD pid) {
  std::vector<HWND> all, mine;
  EnumWindows(Collect, (LPARAM)&all);
  for (HWND h : all)
    if (PidOf(h) == pid) mine.push_back(h);
  return mine;
}

// All descendants, in the order EnumChildWindows gives (creation order under each parent).
std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, Collect, (LPARAM)&out);
  return out;
}

std::vector<HWND> AllWindows(DWORD pid) {
  std::vector<HWND> all;
  for (HWND top : TopWindows(pid)) {
    all.push_back(top);
    for (HWND c : Descendants(top)) all.push_back(c);
  }
  return all;
}

struct WindowQuery {
  std::wstring cls;
  std::wstring title;
  bool has_title = false;
  HWND handle = nullptr;
  std::string Describe() const {
    if (handle) return "window " + Utf8(Hex((ULONG_PTR)handle));
    return "window " + Utf8(cls) + (has_title ? " \"" + Utf8(title) + "\"" : "");
  }
};

WindowQuery MakeQuery(const std::wstring& name, const Args& a) {
  WindowQuery s;
  if (name.size() > 2 && name[0] == L'0' && (name[1] == L'x' || name[1] == L'X')) {
    s.handle = (HWND)(ULONG_PTR)wcstoul(name.c_str(), nullptr, 16);
  } else {
    s.cls = name;
  }
  s.has_title = a.Has(L"--title");
  s.title = a.Get(L"--title");
  return s;
}

bool Matches(HWND h, const WindowQuery& s) {
  if (lstrcmpiW(ClassOf(h).c_str(), s.cls.c_str()) != 0) return false;
  return !s.has_title || TextOf(h) == s.title;
}

std::vector<HWND> FindAll(const WindowQuery& s) {
  if (s.handle) return IsWindow(s.handle) ? std::vector<HWND>{s.handle} : std::vector<HWND>{};
  std::vector<HWND> tops, children;
  for (HWND top : TopWindows(Pid())) {
    if (Matches(top, s)) tops.push_back(top);
    for (HWND c : Descendants(top))
      if (Matches(c, s)) children.push_back(c);
  }
  tops.insert(tops.end(), children.begin(), children.end());
  return tops;
}

HWND FindOne(const WindowQuery& s, bool visible_only) {
  for (HWND h : FindAll(s))
    if (!visible_only || IsWindowVisible(h)) return h;
  return nullptr;
}

HWND WaitWindow(const WindowQuery& s, bool visible_only = false) {
  HWND found = nullptr;
  WaitFor((visible_only ? "visible " : "") + s.Describe(),
          [&] { return (found = FindOne(s, visible_only)) != nullptr; });
  return found;
}

// ---- message boxes ----

bool HasChild(HWND dlg, const wchar_t* cls) {
  for (HWND c : Descendants(dlg))
    if (lstrcmpiW(ClassOf(c).c_str(), cls) == 0) return true;
  return false;
}

HWND BoxText(HWND dlg) {
  if (HWND t = GetDlgItem(dlg, kBoxTextId)) return t;
  // A stock box; file dialogs also have statics with this id, but they have edit or combo boxes.
  if (HasChild(dlg, L"Edit") || HasChild(dlg, L"ComboBox") || HasChild(dlg, L"ComboBoxEx32"))
    return nullptr;
  return GetDlgItem(dlg, kStockBoxTextId);
}

std::vector<HWND> ShownBoxes() {
  std::vector<HWND> boxes;
  for (HWND h : TopWindows(Pid()))
    if (ClassOf(h) == L"#32770" && IsWindowVisible(h) && BoxText(h)) boxes.push_back(h);
  return boxes;
}

HWND FindBox(const Args& a) {
  for (HWND h : TopWindows(Pid())) {
    if (ClassOf(h) != L"#32770" || !IsWindowVisible(h)) continue;
    if (a.Has(L"--caption") && TextOf(h) != a.Get(L"--caption")) continue;
    if (BoxText(h)) return h;
  }
  return nullptr;
}

HWND WaitBox(const Args& a) {
  HWND box = nullptr;
  std::string what = "a message box";
  if (a.Has(L"--caption")) what += " \"" + Utf8(a.Get(L"--caption")) + "\"";
  WaitFor(what, [&] { return (box = FindBox(a)) != nullptr; });
  return box;
}

void WaitGoneOrHidden(HWND h, const std::string& what) {
  WaitFor(what + " to close", [&] { return !IsWindow(h) || !IsWindowVisible(h); });
}

void PostKey(HWND h, UINT vk) {
  UINT scan = MapVirtualKeyW(vk, 0);
  PostMessageW(h, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageW(h, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

HWND FocusOf(HWND h) {
  GUITHREADINFO gti = {};
  gti.cbSize = sizeof gti;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gti) && gti.hwndFocus)
    return gti.hwndFocus;
  return h;
}

// Posted, not sent: the click may open another modal box, and a send would wait for that to end.
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// ---- tray ----

UINT MouseMessage(const std::wstring& what, std::vector<UINT>& out) {
  if (what == L"rdown") out = {WM_RBUTTONDOWN};
  else if (what == L"rup") out = {WM_RBUTTONUP};
  else if (what == L"rclick") out = {WM_RBUTTONDOWN, WM_RBUTTONUP};
  else if (what == L"ldown") out = {WM_LBUTTONDOWN};
  else if (what == L"lup") out = {WM_LBUTTONUP};
  else if (what == L"lclick") out = {WM_LBUTTONDOWN, WM_LBUTTONUP};
  else if (what == L"dblclk") out = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  else throw UsageError("unknown tray action " + Utf8(what));
  return (UINT)out.size();
}

bool IconPresent(HWND owner) {
  // A modify that changes nothing fails when the shell knows no icon for (hwnd, uID).
  NOTIFYICONDATAW nid = {};
  nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
  nid.hWnd = owner;
  nid.uID = 0;
  nid.uFlags = 0;
  return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

HWND TrayOwner(const Args& a) {
  WindowQuery s;
  s.cls = a.Get(L"--class", L"TForm1");
  return WaitWindow(s);
}

// ---- menus ----

struct MenuItem {
  int depth;
  bool separator;
  std::wstring caption;
};

std::vector<MenuItem> ParseMenu(const std::wstring& listing) {
  std::vector<MenuItem> items;
  size_t pos = 0;
  while (pos < listing.size()) {
    size_t end = listing.find(L'\n', pos);
    if (end == std::wstring::npos) end = listing.size();
    std::wstring line = listing.substr(pos, end - pos);
    pos = end + 1;
    size_t indent = line.find_first_not_of(L' ');
    if (indent == std::wstring::npos) continue;
    MenuItem item{(int)indent / 2, line.compare(indent, std::wstring::npos, L"-") == 0, L""};
    if (!item.separator) {
      item.caption = line.substr(indent + 4);
      const std::wstring disabled = L" (disabled)";
      if (item.caption.size() > disabled.size() &&
          item.caption.compare(item.caption.size() - disabled.size(), disabled.size(),
                               disabled) == 0)
        item.caption.erase(item.caption.size() - disabled.size());
    }
    items.push_back(item);
  }
  return items;
}

HWND FindMenuWindow() {
  for (HWND h : TopWindows(Pid()))
    if (ClassOf(h) == L"#32768" && IsWindowVisible(h)) return h;
  return nullptr;
}

HWND WaitMenu() {
  HWND menu = nullptr;
  WaitFor("the popup menu", [&] { return (menu = FindMenuWindow()) != nullptr; });
  // The window shows before the menu is attached to it; wait until it answers with one.
  WaitFor("the popup menu's items", [&] {
    DWORD_PTR hmenu = 0;
    return SendMessageTimeoutW(menu, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 1000, &hmenu) && hmenu;
  });
  return menu;
}

std::wstring ReadMenu(HWND menu) {
  return Wide(lfdrv::RunProbe(Pid(), "ProbeMenu", menu, (DWORD)(g_timeout_s * 1000)));
}

// Keys from a freshly opened menu (nothing selected) to the item at `path`: Down selects the first
// item and moves over separators; Right opens a submenu with its first item selected.
std::vector<UINT> KeysTo(const std::vector<MenuItem>& items,
                         const std::vector<std::wstring>& path) {
  std::vector<UINT> keys;
  size_t begin = 0, end = items.size();
  int depth = 0;
  for (size_t level = 0; level < path.size(); ++level) {
    int steps = 0;
    size_t found = end;
    for (size_t i = begin; i < end; ++i) {
      if (items[i].depth != depth) continue;
      if (items[i].separator) continue;
      if (items[i].caption == path[level]) {
        found = i;
        break;
      }
      ++steps;
    }
    if (found == end) throw Failure("no menu item \"" + Utf8(path[level]) + "\"");
    if (level == 0) keys.push_back(VK_DOWN);
    keys.insert(keys.end(), steps, VK_DOWN);
    if (level + 1 == path.size()) {
      keys.push_back(VK_RETURN);
      break;
    }
    keys.push_back(VK_RIGHT);
    begin = found + 1;
    end = begin;
    while (end < items.size() && items[end].depth > depth) ++end;
    ++depth;
  }
  return keys;
}

void WaitMenuClosed() {
  WaitFor("the popup menu to close", [] { return FindMenuWindow() == nullptr; });
}

// ---- track bars ----

HWND SliderWindow(const std::wstring& which, const Args& a) {
  if (!which.empty() && iswdigit(which[0]) && which.compare(0, 2, L"0x") != 0) {
    size_t index = wcstoul(which.c_str(), nullptr, 10);
    WindowQuery form;
    form.cls = a.Get(L"--class", L"Toption");
    HWND found = nullptr;
    WaitFor("track bar " + Utf8(which), [&] {
      HWND parent = FindOne(form, false);
      if (!parent) return false;
      std::vector<HWND> bars;
      for (HWND c : Descendants(parent))
        if (lstrcmpiW(ClassOf(c).c_str(), TRACKBAR_CLASSW) == 0) bars.push_back(c);
      if (index >= bars.size()) return false;
      found = bars[index];
      return true;
    });
    return found;
  }
  return WaitWindow(MakeQuery(which, a));
}

UINT SliderKey(const std::wstring& k) {
  if (k == L"right") return VK_RIGHT;
  if (k == L"left") return VK_LEFT;
  if (k == L"up") return VK_UP;
  if (k == L"down") return VK_DOWN;
  if (k == L"pgup") return VK_PRIOR;
  if (k == L"pgdn") return VK_NEXT;
  if (k == L"home") return VK_HOME;
  if (k == L"end") return VK_END;
  throw UsageError("unknown key " + Utf8(k));
}

// Sent with a deadline: the handler runs before we return, yet a box it opens cannot hang us.
void SendBounded(HWND h, UINT msg, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(h, msg, w, l, SMTO_NORMAL, (UINT)(g_timeout_s * 1000), &result);
}

// ---- buttons ----

bool IsRadio(HWND h) {
  if (lstrcmpiW(ClassOf(h).c_str(), L"Button") != 0) return false;
  LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

HWND FindButton(const std::wstring& which, const Args& a) {
  if (which.compare(0, 2, L"0x") == 0) return WaitWindow(MakeQuery(which, a));
  HWND found = nullptr;
  WaitFor("button \"" + Utf8(which) + "\"", [&] {
    for (HWND h : AllWindows(Pid()))
      if (lstrcmpiW(ClassOf(h).c_str(), L"Button") == 0 && TextOf(h) == which) {
        found = h;
        return true;
      }
    return false;
  });
  return found;
}

// ---- commands ----

using Command = void (*)(const Args&);

void CmdPid(const Args&) { Print(Num(Pid())); }

void CmdWaitWindow(const Args& a) {
  WindowQuery s = MakeQuery(a.At(1, "window"), a);
  if (a.Has(L"--hidden")) {
    HWND found = nullptr;
    WaitFor("hidden " + s.Describe(), [&] {
      for (HWND h : FindAll(s))
        if (!IsWindowVisible(h)) return (found = h) != nullptr;
      return false;
    });
    Print(Hex((ULONG_PTR)found));
    return;
  }
  Print(Hex((ULONG_PTR)WaitWindow(s, a.Has(L"--visible"))));
}

void CmdWaitGone(const Args& a) {
  WindowQuery s = MakeQuery(a.At(1, "window"), a);
  bool visible = a.Has(L"--visible");
  WaitFor((visible ? "no visible " : "no ") + s.Describe(), [&] { return !FindOne(s, visible); });
}

void CmdWindowInfo(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  LONG style = GetWindowLongW(h, GWL_STYLE), ex = GetWindowLongW(h, GWL_EXSTYLE);
  HWND owner = GetWindow(h, GW_OWNER);
  RECT r = {}, c = {};
  GetWindowRect(h, &r);
  GetClientRect(h, &c);
  Print(L"class=" + ClassOf(h));
  Print(L"id=" + Num(GetDlgCtrlID(h)));
  Print(L"visible=" + Num(IsWindowVisible(h) ? 1 : 0));
  Print(L"style=" + Hex((ULONG)style));
  Print(L"exstyle=" + Hex((ULONG)ex));
  Print(L"topmost=" + Num((ex & WS_EX_TOPMOST) ? 1 : 0));
  Print(L"owner=" + Hex((ULONG_PTR)owner));
  Print(L"owner_class=" + (owner ? ClassOf(owner) : L""));
  Print(L"rect=" + Num(r.left) + L"," + Num(r.top) + L"," + Num(r.right) + L"," + Num(r.bottom));
  Print(L"client=" + Num(c.right - c.left) + L"," + Num(c.bottom - c.top));
  Print(L"text=" + TextOf(h));
  Print(L"layered=" + Num((ex & WS_EX_LAYERED) ? 1 : 0));
  if (ex & WS_EX_LAYERED) {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    if (GetLayeredWindowAttributes(h, &key, &alpha, &flags))
      Print(L"alpha=" + ((flags & LWA_ALPHA) ? Num(alpha) : std::wstring(L"255")));
  }
}

void CmdText(const Args& a) {
  Print(Replace(TextOf(WaitWindow(MakeQuery(a.At(1, "window"), a))), L"\r\n", L"\n"));
}

void CmdFindChild(const Args& a) {
  WindowQuery parent = MakeQuery(a.At(1, "parent window"), Args{});
  std::wstring cls = a.At(2, "class");
  size_t index = wcstoul(a.Get(L"--index", L"0").c_str(), nullptr, 10);
  HWND found = nullptr;
  WaitFor("child " + Utf8(cls) + " of " + parent.Describe(), [&] {
    HWND p = FindOne(parent, false);
    if (!p) return false;
    size_t seen = 0;
    for (HWND c : Descendants(p)) {
      if (lstrcmpiW(ClassOf(c).c_str(), cls.c_str()) != 0) continue;
      if (a.Has(L"--text") && TextOf(c) != a.Get(L"--text")) continue;
      if (seen++ == index) return (found = c) != nullptr;
    }
    return false;
  });
  Print(Hex((ULONG_PTR)found));
}

void CmdBox(const Args& a) {
  HWND box = WaitBox(a);
  Print(TextOf(box));
  Print(Replace(TextOf(BoxText(box)), L"\r\n", L"\n"));
}

void CmdBoxButtons(const Args& a) {
  HWND box = WaitBox(a);
  for (HWND c : Descendants(box))
    if (lstrcmpiW(ClassOf(c).c_str(), L"Button") == 0 && IsWindowVisible(c))
      Print(Num(GetDlgCtrlID(c)) + L" " + TextOf(c));
}

void CmdBoxCount(const Args&) { Print(Num((long long)ShownBoxes().size())); }

void CmdAnswer(const Args& a) {
  std::wstring what = a.At(1, "answer");
  HWND box = WaitBox(a);
  if (what == L"esc") {
    PostKey(FocusOf(box), VK_ESCAPE);
  } else {
    int id = what == L"yes" ? IDYES : what == L"no" ? IDNO : what == L"ok" ? IDOK
           : what == L"cancel" ? IDCANCEL : 0;
    if (!id) throw UsageError("answer yes, no, ok, cancel or esc");
    HWND button = GetDlgItem(box, id);
    if (!button) throw Failure("the box has no button " + Utf8(what));
    Click(button);
  }
  WaitGoneOrHidden(box, "the message box");
}

void CmdTray(const Args& a) {
  std::vector<UINT> msgs;
  MouseMessage(a.At(1, "tray action"), msgs);
  HWND owner = TrayOwner(a);
  if (a.Has(L"--at")) {
    int x = 0, y = 0;
    if (swscanf(a.Get(L"--at").c_str(), L"%d,%d", &x, &y) != 2) throw UsageError("--at X,Y");
    SetCursorPos(x, y);
  }
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  for (UINT m : msgs) PostMessageW(owner, kTrayNotify, 0, m);
  if (!a.Has(L"--menu-ms")) return;
  // Polled tighter than WaitMenu does: this is a measurement.
  DWORD limit = GetTickCount() + (DWORD)(g_timeout_s * 1000);
  for (;;) {
    HWND menu = FindMenuWindow();
    DWORD_PTR hmenu = 0;
    if (menu && SendMessageTimeoutW(menu, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 1000, &hmenu) && hmenu) break;
    if ((LONG)(GetTickCount() - limit) >= 0) throw Failure("timeout waiting for the popup menu");
    Sleep(1);
  }
  QueryPerformanceCounter(&t1);
  Print(L"menu_ms=" + Num((long long)((t1.QuadPart - t0.QuadPart) * 1000 / f.QuadPart)));
}

void CmdTrayIcon(const Args& a) { Print(IconPresent(TrayOwner(a)) ? L"present" : L"absent"); }

void CmdTrayRefusals(const Args&) {
  std::string report = lfdrv::RunProbe(Pid(), "ProbeTrayRefusals", nullptr, (DWORD)(g_timeout_s * 1000));
  while (!report.empty() && report.back() == '\n') report.pop_back();
  Print(Wide(report));
}

void CmdWallpaperRefusal(const Args& a) {
  const std::wstring& what = a.At(1, "on, off or count");
  DWORD arg = what == L"on" ? 1 : what == L"off" ? 0 : what == L"count" ? 2 : what == L"time" ? 3 : 4;
  if (arg == 4) throw UsageError("wallpaper-refusal on|off|count|time");
  std::string report = lfdrv::RunProbe(Pid(), "ProbeWallpaperRefusal", nullptr, (DWORD)(g_timeout_s * 1000), arg);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  if (report.rfind("error=", 0) == 0) throw Failure(report.substr(6));
  Print(Wide(report));
}

void CmdSlowReads(const Args& a) {
  const std::wstring& what = a.At(1, "hold, release or state");
  DWORD arg = what == L"hold" ? 1 : what == L"release" ? 0 : what == L"state" ? 2 : what == L"release-at-wait" ? 3 : 4;
  if (arg == 4) throw UsageError("slow-reads hold NAME [LOG]|release|release-at-wait|state");
  HWND form = nullptr;
  std::string name;
  if (arg == 1) {
    std::wstring wide = a.At(2, "the file's name");
    if (a.positional.size() > 3) wide += L'\0' + a.positional[3];
    name.assign((const char*)wide.data(), wide.size() * sizeof(wchar_t));
    int from = _wtoi(a.Get(L"--from", L"2").c_str());
    if (from < 1 || from > 1000) throw UsageError("--from N, 1 to 1000");
    arg |= (DWORD)from << 8;
    WindowQuery q;
    q.cls = L"TForm1";
    form = WaitWindow(q);
  }
  std::string report = lfdrv::RunProbe(Pid(), "ProbeSlowReads", form, (DWORD)(g_timeout_s * 1000), arg, name);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  if (report.rfind("error=", 0) == 0) throw Failure(report.substr(6));
  Print(Wide(report));
}

void CmdStepTimes(const Args& a) {
  DWORD arg = a.positional.size() > 1 && a.positional[1] == L"start" ? 1 : 0;
  std::string report = lfdrv::RunProbe(Pid(), "ProbeStepTimes", nullptr, (DWORD)(g_timeout_s * 1000), arg);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  if (report.rfind("error=", 0) == 0) throw Failure(report.substr(6));
  Print(Wide(report));
}

// What a restarting taskbar does to a program: its icon is forgotten, then the
// shell broadcasts "TaskbarCreated" to every top-level window.
void CmdTaskbarRestart(const Args& a) {
  NOTIFYICONDATAW nid = {};
  nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
  nid.hWnd = TrayOwner(a);
  Shell_NotifyIconW(NIM_DELETE, &nid);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                      SMTO_ABORTIFHUNG, 5000, &result);
}

void CmdWaitTray(const Args& a) {
  std::wstring want = a.At(1, "present or absent");
  if (want != L"present" && want != L"absent") throw UsageError("wait-tray present|absent [WIN]");
  bool present = want == L"present";
  // A handle keeps naming the icon after its window is gone: a left-over icon is then still seen.
  WindowQuery s = MakeQuery(a.positional.size() > 2 ? a.positional[2] : a.Get(L"--class", L"TForm1"), a);
  WaitFor("the tray icon to be " + Utf8(want), [&] {
    HWND owner = s.handle;
    if (!owner) {
      DWORD pid = g_pid ? g_pid : FindProcess(g_exe);
      for (HWND h : pid ? TopWindows(pid) : std::vector<HWND>{})
        if (Matches(h, s)) owner = h;
    }
    if (!owner) return !present;  // no program window, so no icon of it
    return IconPresent(owner) == present;
  });
}

void CmdMenu(const Args&) {
  std::wstring listing = ReadMenu(WaitMenu());
  if (!listing.empty() && listing.back() == L'\n') listing.pop_back();
  Print(listing);
}

void CmdChoose(const Args& a) {
  std::wstring path = a.At(1, "menu path");
  std::vector<std::wstring> parts;
  for (size_t pos = 0;;) {
    size_t slash = path.find(L'/', pos);
    parts.push_back(path.substr(pos, slash - pos));
    if (slash == std::wstring::npos) break;
    pos = slash + 1;
  }
  HWND menu = WaitMenu();
  std::vector<UINT> keys = KeysTo(ParseMenu(ReadMenu(menu)), parts);
  // The menu loop reads keys from the thread's queue whichever of its windows they are posted to.
  for (UINT k : keys) PostKey(menu, k);
  WaitMenuClosed();
}

void CmdMenuClose(const Args&) {
  WaitFor("the popup menu to close", [] {
    HWND menu = FindMenuWindow();
    if (!menu) return true;
    PostKey(menu, VK_ESCAPE);  // one Escape closes one level
    Sleep(100);
    return FindMenuWindow() == nullptr;
  });
}

void CmdSlider(const Args& a) {
  HWND bar = SliderWindow(a.At(1, "track bar"), a);
  std::wstring what = a.At(2, "get, set or key");
  if (what == L"get") {
    Print(Num(SendMessageW(bar, TBM_GETPOS, 0, 0)));
  } else if (what == L"set") {
    long pos = wcstol(a.At(3, "position").c_str(), nullptr, 10);
    HWND parent = GetParent(bar);
    UINT scroll = (GetWindowLongW(bar, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(bar, TBM_SETPOS, TRUE, pos);
    SendBounded(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, (WORD)pos), (LPARAM)bar);
    SendBounded(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)bar);
  } else if (what == L"key") {
    UINT vk = SliderKey(a.At(3, "key"));
    UINT scan = MapVirtualKeyW(vk, 0);
    SendBounded(bar, WM_KEYDOWN, vk, 1 | (scan << 16));
    SendBounded(bar, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
  } else {
    throw UsageError("slider WIN get|set N|key K");
  }
}

void CmdClick(const Args& a) {
  HWND button = FindButton(a.At(1, "button"), a);
  Click(button);
  if (IsRadio(button))
    WaitFor("the radio button to be selected",
            [&] { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; });
}

void CmdRadioState(const Args&) {
  for (HWND h : AllWindows(Pid()))
    if (IsRadio(h))
      Print((SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x] " : L"[ ] ") + TextOf(h));
}

// Explorer-style dialogs name the file name box cmb13 (a combo box holding an edit) or edt1.
HWND FileNameBox(HWND dlg) {
  if (HWND combo = GetDlgItem(dlg, 0x47C)) {
    for (HWND c : Descendants(combo))
      if (lstrcmpiW(ClassOf(c).c_str(), L"Edit") == 0) return c;
    return combo;
  }
  return GetDlgItem(dlg, 0x480);
}

// C:\a\b.jpg -> C:\a; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

void Type(HWND box, const std::wstring& text) {
  SendMessageW(box, WM_SETTEXT, 0, (LPARAM)text.c_str());
  if (TextOf(box) != text) throw Failure("the file name box did not take \"" + Utf8(text) + "\"");
}

// The lines of a UTF-8 file.
std::vector<std::wstring> ListedNames(const std::wstring& file) {
  HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) throw Failure("cannot open " + Utf8(file));
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(f);
  std::vector<std::wstring> names;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(Wide(line));
    pos = end + 1;
  }
  return names;
}

void CmdFileDialog(const Args& a) {
  std::wstring title = a.Get(L"--title", L"さぁ画像登録だ！！");
  HWND dlg = nullptr;
  WaitFor("the file dialog \"" + Utf8(title) + "\"", [&] {
    for (HWND h : TopWindows(Pid()))
      if (ClassOf(h) == L"#32770" && IsWindowVisible(h) && TextOf(h) == title && FileNameBox(h))
        return (dlg = h) != nullptr;
    return false;
  });
  if (a.Has(L"--filters")) {
    HWND types = GetDlgItem(dlg, 0x470);  // cmb1
    if (!types) throw Failure("the file dialog has no file type box");
    LRESULT n = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      LRESULT length = SendMessageW(types, CB_GETLBTEXTLEN, i, 0);
      if (length < 0) throw Failure("cannot read the file type box");
      std::wstring text(size_t(length) + 1, L'\0');
      SendMessageW(types, CB_GETLBTEXT, i, (LPARAM)&text[0]);
      text.resize(wcslen(text.c_str()));
      Print(text);
    }
    return;
  }
  if (a.Has(L"--cancel")) {
    Click(GetDlgItem(dlg, IDCANCEL));
  } else {
    std::vector<std::wstring> files(a.positional.begin() + 1, a.positional.end());
    if (a.Has(L"--list")) files = ListedNames(a.Get(L"--list"));
    if (files.empty()) throw UsageError("file-dialog FILE... or --cancel");
    HWND box = FileNameBox(dlg);
    std::wstring names;
    if (files.size() == 1) {
      names = files[0];
    } else {
      // Several names are taken relative to the dialog's folder, so go to their common folder
      // first, as a user would by typing it.
      std::wstring folder = FolderOf(files[0]);
      for (auto& f : files)
        if (FolderOf(f) != folder) folder.clear();
      if (!folder.empty()) {
        Type(box, folder);
        // Sent, so the dialog has changed folder when it returns (it empties the box only when the
        // folder was another one).
        SendBounded(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
        if (!IsWindowVisible(dlg)) throw Failure("the file dialog closed on " + Utf8(folder));
      }
      for (auto& f : files)
        names += (names.empty() ? L"" : L" ") +
                 Quote(folder.empty() ? f : f.substr(folder.size() + 1));
    }
    Type(box, names);
    Click(GetDlgItem(dlg, IDOK));
  }
  WaitGoneOrHidden(dlg, "the file dialog");
}

std::vector<std::wstring> Tips() {
  DWORD shell = FindProcess(L"explorer.exe");
  if (!shell) throw Failure("no explorer.exe runs, so there is no tray");
  std::wstring text =
      Wide(lfdrv::RunProbe(shell, "ProbeTips", nullptr, (DWORD)(g_timeout_s * 1000)));
  std::vector<std::wstring> tips;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find(L'\n', pos);
    if (end == std::wstring::npos) end = text.size();
    tips.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return tips;
}

void CmdLayout(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  std::wstring text = Wide(lfdrv::RunProbe(Pid(), "ProbeLayout", h, (DWORD)(g_timeout_s * 1000)));
  if (!text.empty() && text.back() == L'\n') text.pop_back();
  Print(text);
}

void CmdDpiChange(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  DWORD now = wcstoul(a.At(2, "new DPI").c_str(), nullptr, 10);
  DWORD old = wcstoul(a.At(3, "old DPI").c_str(), nullptr, 10);
  if (!now || !old || now > 0xFFFF || old > 0xFFFF) throw UsageError("dpi-change WIN NEW OLD");
  lfdrv::RunProbe(Pid(), "ProbeDpiChange", h, (DWORD)(g_timeout_s * 1000), MAKELONG(now, old));
}

void CmdWorkArea(const Args&) {
  RECT r = {};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) throw Failure("no work area");
  Print(Num(r.left) + L"," + Num(r.top) + L"," + Num(r.right) + L"," + Num(r.bottom));
}

// The work area set inside the program, which is told of it (probe ProbeSetWorkArea).
void CmdSetWorkArea(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  int l = 0, t = 0, r = 0, b = 0;
  if (swscanf(a.At(2, "L,T,R,B").c_str(), L"%d,%d,%d,%d", &l, &t, &r, &b) != 4)
    throw UsageError("set-work-area WIN L,T,R,B");
  // Prints the work area the program sees then.
  Print(Wide(lfdrv::RunProbe(Pid(), "ProbeSetWorkArea", h, (DWORD)(g_timeout_s * 1000), 0,
                             std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
                                 std::to_string(b))));
}

void CmdDrop(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  if (a.positional.size() < 3) throw UsageError("drop WIN PATH...");
  std::wstring names;
  for (size_t i = 2; i < a.positional.size(); ++i) names += a.positional[i] + L'\0';
  std::vector<UINT> tray;
  if (a.Has(L"--tray")) MouseMessage(a.Get(L"--tray"), tray);
  HWND owner = tray.empty() ? nullptr : TrayOwner(a);
  lfdrv::RunProbe(Pid(), "ProbeDrop", h, (DWORD)(g_timeout_s * 1000), 0,
                  std::string((const char*)names.data(), names.size() * sizeof(wchar_t)));
  DWORD posted = GetTickCount();
  for (UINT m : tray) PostMessageW(owner, kTrayNotify, 0, m);
  if (a.Has(L"--box-ms")) {
    WaitBox(a);
    Print(L"box_ms=" + Num((long long)(GetTickCount() - posted)));
  }
}

void CmdTips(const Args&) {
  for (auto& t : Tips()) Print(t);
}

void CmdWaitTip(const Args& a) {
  std::wstring want = a.At(1, "tip");
  std::vector<std::wstring> last;
  try {
    WaitFor("tray tip \"" + Utf8(want) + "\"", [&] {
      last = Tips();
      for (auto& t : last)
        if (t == want) return true;
      return false;
    });
  } catch (const Failure& e) {
    std::string seen;
    for (auto& t : last) seen += " \"" + Utf8(t) + "\"";
    throw Failure(std::string(e.what()) + "; tips shown:" + (seen.empty() ? " none" : seen));
  }
}

// "W H RRGGBB..." from the probe as a PPM picture (P3).
void PrintPicture(const std::wstring& found) {
  int w = 0, h = 0, used = 0;
  if (swscanf(found.c_str(), L"%d %d%n", &w, &h, &used) != 2) throw Failure("unreadable capture");
  Print(L"P3");
  Print(std::to_wstring(w) + L" " + std::to_wstring(h));
  Print(L"255");
  const wchar_t* p = found.c_str() + used;
  for (int y = 0; y < h; ++y) {
    std::wstring row;
    for (int x = 0; x < w; ++x) {
      unsigned rgb = 0;
      int n = 0;
      if (swscanf(p, L" %x%n", &rgb, &n) != 1) throw Failure("short capture");
      p += n;
      row += (x ? L" " : L"") + std::to_wstring(rgb >> 16) + L" " +
             std::to_wstring((rgb >> 8) & 0xFF) + L" " + std::to_wstring(rgb & 0xFF);
    }
    Print(row);
  }
}

void CmdTrayImage(const Args& a) {
  std::wstring want = a.At(1, "tip"), found;
  DWORD shell = FindProcess(L"explorer.exe");
  if (!shell) throw Failure("no explorer.exe runs, so there is no tray");
  WaitFor("a tray icon with the tip \"" + Utf8(want) + "\"", [&] {
    std::wstring text = Wide(
        lfdrv::RunProbe(shell, "ProbeTrayImages", nullptr, (DWORD)(g_timeout_s * 1000)));
    for (size_t pos = 0; pos < text.size();) {
      size_t end = text.find(L'\n', pos);
      if (end == std::wstring::npos) end = text.size();
      std::wstring line = text.substr(pos, end - pos);
      size_t tab = line.find(L'\t');
      if (tab != std::wstring::npos && line.compare(0, tab, want) == 0 && tab == want.size())
        found = line.substr(tab + 1);
      pos = end + 1;
    }
    return !found.empty() && found != L"0 0";
  });
  PrintPicture(found);
}

// The small icon the system draws in the window's title bar (WM_GETICON, else its class's), drawn
// inside the program over white, as PrintPicture prints it.
void CmdSmallIcon(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  std::wstring found = Wide(lfdrv::RunProbe(Pid(), "ProbeSmallIcon", h, (DWORD)(g_timeout_s * 1000)));
  if (found.empty() || found == L"0 0") throw Failure("the window has no small icon");
  PrintPicture(found);
}

// One pixel of a window watched from inside the program while Right keys step it (probe
// ProbeWatchSteps): "values V V ...", then with --shot RRGGBB the client captured half-way towards that
// value (--shot @MS: MS ms after the pixel first changed), as PrintPicture prints it.
void CmdWatchSteps(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  int x = 0, y = 0;
  if (swscanf(a.At(2, "X,Y").c_str(), L"%d,%d", &x, &y) != 2) throw UsageError("watch-steps WIN X,Y MS KEYS");
  int ms = _wtoi(a.At(3, "ms").c_str()), keys = _wtoi(a.At(4, "keys").c_str());
  std::wstring shot = a.Has(L"--shot") ? a.Get(L"--shot") : L"-";
  std::string input = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(ms) + " " +
                      std::to_string(keys) + " " + Utf8(shot);
  std::wstring out = Wide(lfdrv::RunProbe(Pid(), "ProbeWatchSteps", h, (DWORD)(g_timeout_s * 1000 + ms),
                                          0, input));
  size_t end = out.find(L'\n');
  Print(out.substr(0, end));
  if (shot == L"-") return;
  std::wstring picture = end == std::wstring::npos ? L"" : out.substr(end + 1);
  while (!picture.empty() && picture.back() == L'\n') picture.pop_back();
  if (picture.empty() || picture == L"0 0") throw Failure("no capture for --shot " + Utf8(shot));
  PrintPicture(picture);
}

void CmdDpiChanged(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  Print(Wide(lfdrv::RunProbe(Pid(), "ProbeDpiChanged", h, (DWORD)(g_timeout_s * 1000))));
}

void CmdMouseClick(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  RECT r = {};
  GetClientRect(h, &r);
  int x = r.right / 2, y = r.bottom / 2;
  if (a.Has(L"--at") && swscanf(a.Get(L"--at").c_str(), L"%d,%d", &x, &y) != 2)
    throw UsageError("--at X,Y");
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void CmdRecord(const Args& a) {
  std::wstring file = a.At(1, "file"), line;
  for (size_t i = 2; i < a.positional.size(); ++i) line += (i > 2 ? L" " : L"") + a.positional[i];
  std::string bytes = Utf8(line) + "\n";
  HANDLE f = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) throw Failure("cannot open " + Utf8(file));
  DWORD written = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(f);
}

void CmdHold(const Args& a) {
  std::wstring file = a.At(1, "file");
  double seconds = wcstod(a.Get(L"--seconds", L"30").c_str(), nullptr);
  bool exclusive = a.Has(L"--exclusive");
  std::wstring flag = a.Get(L"--until");
  HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE,
                         exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) throw Failure("cannot open " + Utf8(file) + " for writing");
  Print(L"held");
  DWORD end = GetTickCount() + (DWORD)(seconds * 1000);
  while ((LONG)(end - GetTickCount()) > 0) {
    if (!flag.empty() && GetFileAttributesW(flag.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(20);
  }
  CloseHandle(f);
  Print(L"released");
}

void CmdWatchBlock(const Args& a) {
  std::wstring until = a.Get(L"--until");
  double seconds = wcstod(a.Get(L"--seconds", L"120").c_str(), nullptr);
  DWORD pid = Pid();
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  LARGE_INTEGER freq, start, now;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&start);
  auto elapsed = [&] {
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start.QuadPart) / double(freq.QuadPart);
  };
  auto done = [&] {
    if (!until.empty() && GetFileAttributesW(until.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return true;
    return elapsed() > seconds;
  };
  double longest = 0;
  bool watching = false;
  while (!done()) {
    std::vector<HWND> windows = TopWindows(pid);
    if (windows.empty()) {
      Sleep(1);
      continue;
    }
    if (!watching) {
      Print(L"watching");
      watching = true;
    }
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    DWORD_PTR ignored = 0;
    // Waits as long as the watch lasts: a block longer than any fixed wait would go uncounted.
    DWORD wait = (DWORD)std::max(1.0, (seconds - elapsed()) * 1000);
    SetLastError(0);
    BOOL answered = SendMessageTimeoutW(windows[0], WM_NULL, 0, 0, SMTO_NORMAL, wait, &ignored);
    bool timedOut = !answered && GetLastError() == ERROR_TIMEOUT;
    QueryPerformanceCounter(&t1);
    if (answered || timedOut) {
      double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(freq.QuadPart);
      if (ms > longest) longest = ms;
    }
    Sleep(2);
  }
  if (process) CloseHandle(process);
  Print(L"max_block_ms=" + Num((long long)(longest + 0.5)));
}

// The process's memory counters; false where the system cannot tell them.
bool MemoryOf(HANDLE p, PROCESS_MEMORY_COUNTERS_EX& pmc) {
  // Looked up at run time: the import library would send us to psapi.dll.
  using MemInfo = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
  auto info = (MemInfo)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                             "K32GetProcessMemoryInfo");
  pmc = {};
  pmc.cb = sizeof pmc;
  return info && info(p, (PPROCESS_MEMORY_COUNTERS)&pmc, sizeof pmc);
}

// Wine leaves PrivateUsage empty; the page-file usage is the same figure on Windows.
SIZE_T PrivateBytes(const PROCESS_MEMORY_COUNTERS_EX& pmc) {
  return pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
}

void CmdWatchMemory(const Args& a) {
  std::wstring until = a.Get(L"--until");
  double seconds = wcstod(a.Get(L"--seconds", L"120").c_str(), nullptr);
  HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, Pid());
  if (!p) throw Failure("cannot open the process");
  PROCESS_MEMORY_COUNTERS_EX pmc;
  if (!MemoryOf(p, pmc)) throw Failure("no K32GetProcessMemoryInfo");
  Print(L"watching");
  SIZE_T most = 0;
  DWORD end = GetTickCount() + (DWORD)(seconds * 1000);
  while ((LONG)(end - GetTickCount()) > 0) {
    if (!until.empty() && GetFileAttributesW(until.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    if (WaitForSingleObject(p, 0) == WAIT_OBJECT_0) break;
    if (MemoryOf(p, pmc) && PrivateBytes(pmc) > most) most = PrivateBytes(pmc);
    Sleep(2);
  }
  CloseHandle(p);
  Print(L"max_private_bytes=" + Num((long long)most));
}

void CmdRepaint(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  if (!InvalidateRect(h, nullptr, FALSE)) throw Failure("cannot invalidate the window");
}

void CmdType(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  std::wstring text = a.At(2, "text");
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(h, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF, SMTO_ABORTIFHUNG, 5000, &ignored);
  if (a.Has(L"--enter")) text += L'\r';
  for (wchar_t c : text) SendMessageTimeoutW(h, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void CmdWallpaper(const Args&) {
  wchar_t path[MAX_PATH + 1] = {};
  if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0))
    throw Failure("SPI_GETDESKWALLPAPER failed");
  Print(path);
}

void CmdClose(const Args& a) {
  PostMessageW(WaitWindow(MakeQuery(a.At(1, "window"), a)), WM_CLOSE, 0, 0);
}

void CmdPost(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  auto number = [&](size_t i, const char* what) { return wcstoll(a.At(i, what).c_str(), nullptr, 0); };
  long long times = a.positional.size() > 5 ? number(5, "count") : 1;
  for (long long i = 0; i < times; ++i)
    if (!PostMessageW(h, (UINT)number(2, "message"), (WPARAM)number(3, "wparam"), (LPARAM)number(4, "lparam")))
      throw Failure("PostMessage failed");
}

void CmdForeground(const Args&) { Print(Hex((ULONG_PTR)GetForegroundWindow())); }

void CmdEndSession(const Args& a) {
  HWND h = WaitWindow(MakeQuery(a.At(1, "window"), a));
  DWORD limit = (DWORD)(g_timeout_s * 1000);
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, limit, &answer))
    throw Failure("WM_QUERYENDSESSION was not answered");
  Print(L"query=" + Num((long long)answer));
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, limit, &ignored))
    throw Failure("WM_ENDSESSION was not answered");
}

void CmdWaitExit(const Args&) {
  HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, Pid());
  if (!p) throw Failure("cannot open the process (it may have ended already)");
  DWORD wait = WaitForSingleObject(p, (DWORD)(g_timeout_s * 1000));
  DWORD code = 0;
  GetExitCodeProcess(p, &code);
  CloseHandle(p);
  if (wait != WAIT_OBJECT_0) throw Failure("timeout waiting for the process to end");
  Print(Num(code));
}

void CmdGuiResources(const Args&) {
  HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, Pid());
  if (!p) throw Failure("cannot open the process");
  Print(L"gdi=" + Num(GetGuiResources(p, GR_GDIOBJECTS)));
  Print(L"user=" + Num(GetGuiResources(p, GR_USEROBJECTS)));
  PROCESS_MEMORY_COUNTERS_EX pmc;
  if (MemoryOf(p, pmc)) {
    Print(L"private_bytes=" + Num(PrivateBytes(pmc)));
    Print(L"working_set=" + Num(pmc.WorkingSetSize));
  }
  CloseHandle(p);
  std::wstring counted =
      Wide(lfdrv::RunProbe(Pid(), "ProbeCount", nullptr, (DWORD)(g_timeout_s * 1000)));
  for (size_t at = 0, end; at < counted.size(); at = end + 1) {
    end = counted.find(L'\n', at);
    if (end == std::wstring::npos) end = counted.size();
    if (end > at) Print(L"counted_" + counted.substr(at, end - at));
  }
}

void CmdCpu(const Args&) {
  HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, Pid());
  if (!p) throw Failure("cannot open the process");
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(p, &created, &ended, &kernel, &user)) {
    CloseHandle(p);
    throw Failure("GetProcessTimes failed");
  }
  auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  wchar_t ms[32];
  swprintf(ms, 32, L"%.1f", double(ticks(kernel) + ticks(user)) / 1e4);
  Print(std::wstring(L"cpu_ms=") + ms);
  PROCESS_MEMORY_COUNTERS_EX pmc;
  if (MemoryOf(p, pmc)) {
    Print(L"private_bytes=" + Num(PrivateBytes(pmc)));
    Print(L"peak_private_bytes=" + Num(pmc.PeakPagefileUsage));
  }
  CloseHandle(p);
}

void CmdLaunch(const Args& args) {
  // Resolved here: CreateProcess would look in driver.exe's folder before the current one.
  wchar_t full[MAX_PATH];
  if (!GetFullPathNameW(args.At(1, "program").c_str(), MAX_PATH, full, nullptr))
    throw Failure("cannot resolve the program's path");
  std::wstring cmd = Quote(full);
  for (size_t i = 2; i < args.positional.size(); ++i) cmd += L" " + Quote(args.positional[i]);
  ExitProcess(lfdrv::LaunchCounted(full, cmd));
}

struct Entry {
  const wchar_t* name;
  Command run;
};

const Entry kCommands[] = {
    {L"pid", CmdPid},
    {L"watch-block", CmdWatchBlock},
    {L"repaint", CmdRepaint},
    {L"watch-memory", CmdWatchMemory},
    {L"type", CmdType},
    {L"wait-window", CmdWaitWindow},
    {L"wait-gone", CmdWaitGone},
    {L"window-info", CmdWindowInfo},
    {L"text", CmdText},
    {L"find-child", CmdFindChild},
    {L"box", CmdBox},
    {L"box-buttons", CmdBoxButtons},
    {L"box-count", CmdBoxCount},
    {L"answer", CmdAnswer},
    {L"tray", CmdTray},
    {L"tray-icon", CmdTrayIcon},
    {L"tray-refusals", CmdTrayRefusals},
    {L"wallpaper-refusal", CmdWallpaperRefusal},
    {L"slow-reads", CmdSlowReads},
    {L"step-times", CmdStepTimes},
    {L"wait-tray", CmdWaitTray},
    {L"taskbar-restart", CmdTaskbarRestart},
    {L"menu", CmdMenu},
    {L"choose", CmdChoose},
    {L"menu-close", CmdMenuClose},
    {L"slider", CmdSlider},
    {L"click", CmdClick},
    {L"radio-state", CmdRadioState},
    {L"file-dialog", CmdFileDialog},
    {L"tips", CmdTips},
    {L"wait-tip", CmdWaitTip},
    {L"tray-image", CmdTrayImage},
    {L"small-icon", CmdSmallIcon},
    {L"dpi-changed", CmdDpiChanged},
    {L"watch-steps", CmdWatchSteps},
    {L"mouse-click", CmdMouseClick},
    {L"record", CmdRecord},
    {L"hold", CmdHold},
    {L"wallpaper", CmdWallpaper},
    {L"close", CmdClose},
    {L"post", CmdPost},
    {L"foreground", CmdForeground},
    {L"end-session", CmdEndSession},
    {L"wait-exit", CmdWaitExit},
    {L"gui-resources", CmdGuiResources},
    {L"cpu", CmdCpu},
    {L"layout", CmdLayout},
    {L"work-area", CmdWorkArea},
    {L"set-work-area", CmdSetWorkArea},
    {L"dpi-change", CmdDpiChange},
    {L"drop", CmdDrop},
    {L"launch", CmdLaunch},
};

void Complain(const std::string& what) {
  std::string line = "driver: " + what + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), (DWORD)line.size(), &written, nullptr);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  try {
    Args args = ParseArgs(argc, argv);
    if (args.Has(L"--pid")) g_pid = wcstoul(args.Get(L"--pid").c_str(), nullptr, 10);
    if (args.Has(L"--exe")) g_exe = args.Get(L"--exe");
    if (args.Has(L"--timeout")) g_timeout_s = wcstod(args.Get(L"--timeout").c_str(), nullptr);
    if (args.Has(L"--desktop")) {
      // The desktop may not be made yet when the program has only just been started.
      HDESK desk = nullptr;
      WaitFor("the desktop " + Utf8(args.Get(L"--desktop")), [&] {
        desk = OpenDesktopW(args.Get(L"--desktop").c_str(), 0, FALSE, GENERIC_ALL);
        return desk != nullptr;
      });
      if (!SetThreadDesktop(desk))
        throw Failure("cannot use the desktop " + Utf8(args.Get(L"--desktop")) + ": error " +
                      std::to_string(GetLastError()));
    }
    const std::wstring& name = args.At(0, "command");
    for (const Entry& e : kCommands)
      if (name == e.name) {
        e.run(args);
        return 0;
      }
    throw UsageError("unknown command " + Utf8(name));
  } catch (const UsageError& e) {
    Complain(std::string(e.what()) + " (see the top of tests/driver/driver.cpp)");
    return 2;
  } catch (const std::exception& e) {
    Complain(e.what());
    return 1;
  }
}
