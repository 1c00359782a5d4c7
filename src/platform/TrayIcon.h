#pragma once
// The program's icon in the notification area.
#include <cstdint>
#include <string>

#include "platform/Timer.h"
#include "platform/win32.h"

namespace lf {

// The first, 88-byte form of NOTIFYICONDATA, which every shell accepts.
struct TrayIconRecord {
    std::uint32_t cbSize;
    HWND hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    HICON hIcon;
    char szTip[64];
};
static_assert(sizeof(TrayIconRecord) == 88, "first-version NOTIFYICONDATA");

// The callback message the icon sends its window.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;

// The program's icon (MAINICON) at the size the notification area draws it:
// the small-icon size at the primary screen's DPI, since the notification
// area lives on the primary screen's taskbar. Empty when it cannot be loaded.
UniqueIcon LoadTrayIcon();

// The icon, its record and whether the shell holds it. The shell may refuse
// an add (at sign-in the taskbar may not be up yet, or be too busy to
// answer in time), and a restarted taskbar has forgotten every icon: so a
// refused add is tried again every second for a minute, and again whenever
// the taskbar says it has (re)started.
class TrayIcon {
public:
    TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon for owner, which gets WM_TRAYNOTIFY; a form made again
    // is a new owner. fallback stands in when the tray's size of MAINICON
    // cannot be loaded.
    void Add(HWND owner, HICON fallback);
    // Takes the icon away and stops trying to add it.
    void Remove();
    // The tip: its first 63 bytes (CP932), zeros to the end of the record.
    void SetTip(const std::string& tip);
    // MAINICON again at the tray's size, after a change of scale.
    void ReloadIcon();
    // For the owner's window procedure: true when msg was the taskbar's
    // "TaskbarCreated", which the icon has answered.
    bool HandleMessage(UINT msg);

    bool Added() const { return state_.phase == Phase::Held; }
    const TrayIconRecord& Record() const { return record_; }

private:
    bool Notify(DWORD request) const;
    bool TryAdd();
    void StartRetries();
    void Retry();

    // Off outside Add and Remove; between them the shell holds the icon, or
    // it waits for another add, with the timer's tries left (none left: only
    // a restarted taskbar tries again).
    enum class Phase { Off, Held, Waiting };
    struct State {
        Phase phase = Phase::Off;
        int retriesLeft = 0;
    };

    TrayIconRecord record_{};
    UniqueIcon icon_;  // the tray's own size of MAINICON
    State state_;
    TTimer retry_;
};

}  // namespace lf
