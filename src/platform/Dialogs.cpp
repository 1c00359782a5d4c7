#include "platform/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "core/cp932.h"
#include "core/error.h"
#include "core/messages.h"
#include "core/photo_list.h"
#include "platform/Screen.h"
#include "platform/UiFont.h"

namespace lf {

namespace {

// An in-memory DLGTEMPLATE; the children are laid out in pixels at
// WM_INITDIALOG once the font is known.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, const std::wstring& caption, WORD points, const std::wstring& font) {
        Add<DWORD>(style);
        Add<DWORD>(0);
        countAt_ = data_.size();
        Add<WORD>(0);
        for (int i = 0; i < 4; ++i) Add<short>(0);
        Add<WORD>(0);  // no menu
        Add<WORD>(0);  // standard class
        AddText(caption);
        Add<WORD>(points);
        AddText(font);
    }

    void Item(DWORD style, WORD id, WORD atom, const std::wstring& text) {
        while (data_.size() % 4) data_.push_back(0);
        Add<DWORD>(style | WS_CHILD | WS_VISIBLE);
        Add<DWORD>(0);
        for (int i = 0; i < 4; ++i) Add<short>(0);
        Add<WORD>(id);
        Add<WORD>(0xFFFF);
        Add<WORD>(atom);
        AddText(text);
        Add<WORD>(0);
        WORD count;
        std::memcpy(&count, &data_[countAt_], sizeof count);
        ++count;
        std::memcpy(&data_[countAt_], &count, sizeof count);
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

private:
    template <class T>
    void Add(T v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        data_.insert(data_.end(), p, p + sizeof v);
    }
    void AddText(const std::wstring& s) {
        for (wchar_t c : s) Add<WORD>(static_cast<WORD>(c));
        Add<WORD>(0);
    }

    std::vector<unsigned char> data_;
    size_t countAt_ = 0;
};

// A box's measures at the DPI of the screen it is on, from a layout made for
// 96 DPI. Its font is given in points, so the system scales that already.
struct BoxMetrics {
    int margin, icon, gap, buttonW, buttonH, buttonPadX, buttonPadY;
};

// The system's icon drawn at that size, not stretched from another one.
// Loaded once per kind and size.
HICON BoxIcon(LPCSTR id, int size) {
    struct Loaded {
        LPCSTR id;
        int size;
        UniqueIcon icon;
    };
    static std::vector<Loaded> loaded;
    for (const Loaded& l : loaded)
        if (l.id == id && l.size == size) return l.icon.get();
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, id, IMAGE_ICON, size, size, 0));
    if (!icon) return LoadIconA(nullptr, id);
    loaded.push_back({id, size, UniqueIcon(icon)});
    return icon;
}

BoxMetrics ScaleBox(HWND dlg, LPCSTR icon) {
    int dpi = WindowDpi(dlg);
    BoxMetrics m{ScaleToDpi(12, dpi), ScaleToDpi(32, dpi), ScaleToDpi(8, dpi), ScaleToDpi(75, dpi),
                 ScaleToDpi(25, dpi), ScaleToDpi(24, dpi), ScaleToDpi(10, dpi)};
    SendDlgItemMessageA(dlg, kBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(BoxIcon(icon, m.icon)), 0);
    return m;
}

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

struct BoxState {
    std::wstring text;
    LPCSTR icon;
    std::vector<int> buttons;  // ids, left to right; the first is the default
    int escape;
    ModalScope* modal;
};

// The forms take input again before the box goes, so activation falls to
// them and not to another program.
void EndBox(HWND dlg, BoxState& box, int id) {
    box.modal->End();
    EndDialog(dlg, id);
}

void LayOut(HWND dlg, const BoxState& box) {
    const BoxMetrics m = ScaleBox(dlg, box.icon);
    HWND textWnd = GetDlgItem(dlg, kBoxTextId);
    RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
    TEXTMETRICW tm{};
    int buttonW = m.buttonW;
    {
        WindowDC dc(textWnd);
        SelectScope font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
        DrawTextW(dc.get(), box.text.c_str(), static_cast<int>(box.text.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        GetTextMetricsW(dc.get(), &tm);
        for (int id : box.buttons) {
            wchar_t caption[64] = {};
            GetDlgItemTextW(dlg, id, caption, 64);
            SIZE s{};
            GetTextExtentPoint32W(dc.get(), caption, static_cast<int>(std::wcslen(caption)), &s);
            buttonW = std::max<int>(buttonW, s.cx + m.buttonPadX);
        }
    }

    const int margin = m.margin, icon = m.icon, gap = m.gap,
              buttonH = std::max<int>(m.buttonH, tm.tmHeight + m.buttonPadY);
    int textX = margin + icon + margin;
    int textH = std::max<int>(text.bottom, icon);
    int buttonsW = static_cast<int>(box.buttons.size()) * buttonW +
                   static_cast<int>(box.buttons.size() - 1) * gap;
    int clientW = std::max<int>(textX + text.right + margin, buttonsW + 2 * margin);
    int clientH = margin + textH + margin + buttonH + margin;

    SetWindowPos(GetDlgItem(dlg, kBoxIconId), nullptr, margin, margin, icon, icon, SWP_NOZORDER);
    SetWindowPos(textWnd, nullptr, textX, margin + (textH - text.bottom) / 2, text.right, text.bottom,
                 SWP_NOZORDER);
    int x = (clientW - buttonsW) / 2, y = margin + textH + margin;
    for (int id : box.buttons) {
        SetWindowPos(GetDlgItem(dlg, id), nullptr, x, y, buttonW, buttonH, SWP_NOZORDER);
        x += buttonW + gap;
    }

    RECT outer{0, 0, clientW, clientH};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    SetWindowPos(dlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_NOZORDER);
}

// A box is made by the dialog manager, whose WM_NCCREATE carries none of our
// data and never reaches this procedure: its state comes with WM_INITDIALOG.
INT_PTR BoxMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<BoxState*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        // The dialog manager disabled our owner, the hidden application
        // window. Only the forms wait for a box; what comes through that
        // window (timer ticks, a close request) goes on as before.
        EnableWindow(GetWindow(dlg, GW_OWNER), TRUE);
        SetDlgItemTextW(dlg, kBoxTextId, box->text.c_str());
        LayOut(dlg, *box);  // gives the icon its size too
        SetForegroundWindow(dlg);
        SetFocus(GetDlgItem(dlg, box->buttons.front()));
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDCANCEL) id = box->escape;
        if (std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end())
            EndBox(dlg, *box, id);
        return TRUE;
    }
    case WM_CLOSE:
        EndBox(dlg, *box, box->escape);
        return TRUE;
    case WM_DESTROY:
        // Destroyed some other way (the program ends inside the box).
        if (box) box->modal->End();
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        return BoxMessage(dlg, msg, wp, lp);
    } catch (const std::exception&) {
        // No box can report it: this may be the error box itself. The box
        // ends as if escaped rather than stay half laid out.
        auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dlg, DWLP_USER));
        if (box) EndBox(dlg, *box, box->escape);
        else EndDialog(dlg, 0);
        return TRUE;
    }
}

int ShowBox(const std::string& caption, const Text& text, LPCSTR icon,
            std::vector<std::pair<int, std::string>> buttons, int escape) {
    // Caption and buttons are ours on any Windows language, so they go in as
    // Unicode from their Shift-JIS bytes.
    DialogTemplate t(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                     WidenProgram(caption), kUiFontPoints, UiFontFace());
    t.Item(SS_ICON, kBoxIconId, kStaticAtom, L"");
    t.Item(SS_LEFT | SS_NOPREFIX, kBoxTextId, kStaticAtom, L"");
    ModalScope modal;
    BoxState box{Widen(text), icon, {}, escape, &modal};
    bool first = true;
    for (auto& b : buttons) {
        t.Item(WS_TABSTOP | (first ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON),
               static_cast<WORD>(b.first), kButtonAtom, WidenProgram(b.second));
        box.buttons.push_back(b.first);
        first = false;
    }
    Application->NormalizeTopMosts();
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleA(nullptr), t.Get(), Application->Handle(),
                                             BoxProc, reinterpret_cast<LPARAM>(&box));
    modal.End();
    Application->RestoreTopMosts();
    if (result <= 0) return escape;  // the box could not be shown, or the program is ending
    return static_cast<int>(result);
}

}  // namespace

// The information box is the one kind; errors go to ShowErrorBox.
int MessageDlg(const Text& text, TMsgDlgType, TMsgDlgButtons buttons) {
    const char caption[] = "情報";
    if (buttons == mbYesNo)
        return ShowBox(caption, text, IDI_ASTERISK, {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}}, IDNO);
    return ShowBox(caption, text, IDI_ASTERISK, {{IDOK, "OK"}}, IDOK);
}

void ShowErrorBox(const Text& message) {
    ShowBox(Application->Title(), ErrorBoxText(message), IDI_HAND, {{IDOK, "OK"}}, IDOK);
}

// ---- TOpenDialog ----

bool TOpenDialog::SetProperty(const std::string& name, const LayoutValue& v, TForm&) {
    if (name == "Title") title_ = v.text;
    else if (name == "Filter") filter_ = v.text;
    else if (name == "Options") {
        for (const std::string& o : v.items) {
            if (o == "ofAllowMultiSelect") multiSelect_ = true;
            else if (o == "ofHideReadOnly") hideReadOnly_ = true;
            else if (o == "ofEnableSizing") sizing_ = true;
            else Raise(Format("layout: option %s is not supported", o.c_str()));
        }
    } else {
        return false;
    }
    return true;
}

bool TOpenDialog::Execute() {
    // The ANSI dialog, though its title and filter then follow the system's
    // code page: Wine's wide one copies a long selection past nMaxFile.
    // 65519 characters for the names, and the closing zeros.
    std::vector<char> buffer(65519 + 2, '\0');
    std::memcpy(buffer.data(), fileName_.data(), std::min(fileName_.size(), buffer.size() - 2));
    std::string filter = firstFilter_.empty() ? filter_ : firstFilter_ + "|" + filter_;
    for (size_t i = 0; i < filter.size(); i += CharLength(filter, i))
        if (filter[i] == '|') filter[i] = '\0';
    filter.push_back('\0');
    filter.push_back('\0');

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Application->Handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = 65519;
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (multiSelect_) ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (hideReadOnly_) ofn.Flags |= OFN_HIDEREADONLY;
    if (sizing_) ofn.Flags |= OFN_ENABLESIZING;

    Application->NormalizeTopMosts();
    ModalScope modal;
    BOOL ok = GetOpenFileNameA(&ofn);
    bool overflow = !ok && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
    modal.End();
    Application->RestoreTopMosts();

    // One name: the full path. Several: the folder, then each name, each
    // ending with a zero, then one more zero.
    std::vector<std::string> parts;
    const char* p = buffer.data();
    while (ok && *p) {
        parts.emplace_back(p);
        p += parts.back().size() + 1;
    }
    // Some dialogs (Wine's) fill the buffer and cut the last name instead of
    // failing: a list that runs into the buffer's end did not fit either.
    if (ok && std::size_t(p - buffer.data()) >= ofn.nMaxFile) overflow = true;
    // Told, not taken for a cancel; nothing of the selection is kept, and
    // the caller goes on as after a cancel.
    if (overflow) {
        Application->ShowError("一度に選択できるファイルの数を超えました");
        return false;
    }
    if (!ok) return false;
    files_.clear();
    if (parts.size() <= 1) {
        if (!parts.empty()) files_.push_back(parts.front());
    } else {
        for (size_t i = 1; i < parts.size(); ++i) files_.push_back(SelectedPath(parts[0], parts[i]));
    }
    if (!files_.empty()) fileName_ = files_.front();
    return true;
}

}  // namespace lf
