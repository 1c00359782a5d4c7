#include "platform/SearchProgress.h"

#include <string>

#include "core/error.h"
#include "core/screen_geometry.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Screen.h"
#include "platform/UiFont.h"

namespace lf {

namespace {

constexpr DWORD kSliceMs = 25;     // the longest the program waits for the walk
constexpr DWORD kQuietMs = 500;    // a search shorter than this shows no box
constexpr int kCancelId = IDCANCEL;

std::wstring CountText(std::size_t found) {
    return WidenProgram("画像を探しています... " + std::to_string(found) + " 件");
}

// Esc on the button cancels, as in a dialog; the box is no dialog, since the
// program's message loop is not the box's.
WNDPROC buttonProc = nullptr;

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && (wp == VK_ESCAPE || wp == VK_RETURN)) {
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kCancelId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProcW(buttonProc, hwnd, msg, wp, lp);
    return CallWindowProcW(buttonProc, hwnd, msg, wp, lp);
}

class SearchBox {
public:
    ~SearchBox() {
        if (shown_) Application->RestoreTopMosts();
    }

    bool Cancelled() const { return cancelled_; }

    void Show(std::size_t found) {
        if (shown_ || !Create()) return;
        shown_ = true;
        Application->NormalizeTopMosts();
        SetCount(found);
        ShowWindow(box_.get(), SW_SHOWNORMAL);
        SetFocus(button_);
    }

    void SetCount(std::size_t found) {
        if (!shown_ || found == shownCount_) return;
        shownCount_ = found;
        SetWindowTextW(text_, CountText(found).c_str());
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = BoundObject<SearchBox>(hwnd, msg, lp);
        if (self && ((msg == WM_COMMAND && LOWORD(wp) == kCancelId) || msg == WM_CLOSE)) {
            self->cancelled_ = true;
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    bool Create() {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        std::wstring cls = WidenProgram(kSearchBoxClass);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        if (!GetClassInfoExW(instance, cls.c_str(), &wc)) {
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.hInstance = instance;
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.hIcon = Application->Icon();
            wc.lpszClassName = cls.c_str();
            if (!RegisterClassExW(&wc)) return false;
        }
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        DWORD exStyle = WS_EX_DLGMODALFRAME;
        box_.reset(CreateWindowExW(exStyle, cls.c_str(), WidenProgram(Application->Title()).c_str(), style,
                                   0, 0, 0, 0, Application->Handle(), nullptr, instance, this));
        if (!box_) return false;

        // Laid out at the DPI of its screen, in the font of the program's boxes.
        int dpi = WindowDpi(box_.get());
        auto px = [dpi](int v) { return ScaleToDpi(v, dpi); };
        font_ = MakeUiFont(kUiFontPoints, dpi);
        const int margin = px(12), textW = px(240), textH = px(16), buttonW = px(88), buttonH = px(25);
        int clientW = margin + textW + margin, clientH = margin + textH + margin + buttonH + margin;
        text_ = CreateWindowExW(0, L"STATIC", CountText(0).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                margin, margin, textW, textH, box_.get(), reinterpret_cast<HMENU>(kBoxTextId),
                                instance, nullptr);
        button_ = CreateWindowExW(0, L"BUTTON", WidenProgram("キャンセル").c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  (clientW - buttonW) / 2, margin + textH + margin, buttonW, buttonH, box_.get(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)), instance, nullptr);
        if (!text_ || !button_) return false;
        for (HWND child : {text_, button_})
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        WNDPROC old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
        if (!buttonProc) buttonProc = old;

        RECT outer{0, 0, clientW, clientH};
        AdjustWindowRectForDpi(outer, style, exStyle, dpi);
        int w = outer.right - outer.left, h = outer.bottom - outer.top;
        SetWindowPos(box_.get(), HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_NOACTIVATE);
        return true;
    }

    UniqueWindow box_;
    UniqueGdiObject font_;
    HWND text_ = nullptr;
    HWND button_ = nullptr;
    bool shown_ = false;
    bool cancelled_ = false;
    std::size_t shownCount_ = static_cast<std::size_t>(-1);
};

bool Quitting() {
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

bool RunSearch(PhotoSearch& search, const std::function<bool(DWORD ms)>& finish) {
    SearchBox box;
    DWORD start = GetTickCount();
    while (search.Work(kSliceMs) || (finish && finish(kSliceMs))) {
        if (GetTickCount() - start >= kQuietMs) box.Show(search.Found().size());
        box.SetCount(search.Found().size());
        Application->ProcessMessages();
        if (Quitting() || box.Cancelled()) return false;
    }
    return true;
}

}  // namespace lf
