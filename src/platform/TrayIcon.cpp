#include "platform/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "core/slideshow.h"
#include "platform/Screen.h"

namespace lf {

namespace {

static_assert(NOTIFYICONDATAA_V1_SIZE == sizeof(TrayIconRecord), "the record is the first NOTIFYICONDATAA");

constexpr unsigned kRetryMs = 1000;
constexpr int kRetries = 60;  // a minute

// The message the shell broadcasts when its taskbar (re)starts.
UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

}  // namespace

UniqueIcon LoadTrayIcon() {
    SIZE size = SmallIconSize();
    return UniqueIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON,
                                                    size.cx, size.cy, LR_DEFAULTCOLOR)));
}

TrayIcon::TrayIcon() {
    record_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record_.uCallbackMessage = WM_TRAYNOTIFY;
    retry_.OnTimer = [this] { Retry(); };
}

bool TrayIcon::Notify(DWORD request) const {
    // cbSize tells the shell it gets the first form of the record.
    auto* data = reinterpret_cast<NOTIFYICONDATAA*>(const_cast<TrayIconRecord*>(&record_));
    return Shell_NotifyIconA(request, data) != FALSE;
}

void TrayIcon::Add(HWND owner, HICON fallback) {
    record_.hWnd = owner;
    if (!icon_) icon_ = LoadTrayIcon();
    record_.hIcon = icon_ ? icon_.get() : fallback;
    state_.phase = Phase::Waiting;
    if (!TryAdd()) StartRetries();
}

// An add the shell did not answer in time may still have been done; a modify
// that succeeds says it holds the icon (and one that already held it, as
// after a "TaskbarCreated" that forgot nothing, refuses the add).
bool TrayIcon::TryAdd() {
    bool held = Notify(NIM_ADD) || Notify(NIM_MODIFY);
    state_.phase = held ? Phase::Held : Phase::Waiting;
    return held;
}

void TrayIcon::StartRetries() {
    state_.retriesLeft = kRetries;
    retry_.SetInterval(0);  // a new countdown from now
    retry_.SetInterval(kRetryMs);
}

void TrayIcon::Retry() {
    if (state_.phase == Phase::Off || TryAdd() || --state_.retriesLeft <= 0) retry_.SetInterval(0);
}

// Deleted even when no add succeeded: one that timed out may have been done.
void TrayIcon::Remove() {
    state_ = {};
    retry_.SetInterval(0);
    if (record_.hWnd) Notify(NIM_DELETE);
}

void TrayIcon::SetTip(const std::string& tip) {
    std::memset(record_.szTip, 0, sizeof record_.szTip);
    std::memcpy(record_.szTip, tip.data(), std::min(tip.size(), kMaxTipBytes));
    // Not yet added, the record carries it to the add.
    if (Added()) Notify(NIM_MODIFY);
}

// The shell keeps its own copy of the icon it shows, so the old one can go
// once the new one is handed over.
void TrayIcon::ReloadIcon() {
    UniqueIcon icon = LoadTrayIcon();
    if (!icon) return;
    record_.hIcon = icon.get();
    if (Added()) Notify(NIM_MODIFY);
    std::swap(icon_, icon);
}

bool TrayIcon::HandleMessage(UINT msg) {
    if (msg != TaskbarCreatedMessage()) return false;
    // A restarted taskbar has forgotten our icon; without it wallpaper mode
    // and a hidden window could not be reached again.
    if (state_.phase != Phase::Off && !TryAdd()) StartRetries();
    return true;
}

}  // namespace lf
