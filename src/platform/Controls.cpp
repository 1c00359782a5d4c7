#include "platform/Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/error.h"
#include "core/photo_frame.h"
#include "core/screen_geometry.h"
#include "core/slideshow.h"
#include "platform/image/bitmap.h"
#include "platform/image/blend.h"
#include "platform/image/exif.h"
#include "platform/image/reduce.h"

namespace lf {

namespace {

int IntOf(const LayoutValue& v) { return static_cast<int>(v.integer); }

}  // namespace

// ---- TImage ----

namespace {
constexpr UINT_PTR kFadeTimer = 1;
}

bool TImage::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Proportional") proportional_ = AsBool(v);
    else if (name == "Stretch") stretch_ = AsBool(v);
    else if (name == "Center") {
        // Always drawn from the top-left corner.
    } else if (name == "OnClick") {
        OnClick = form.BindHandler(v.text);
    } else {
        return TControl::SetProperty(name, v, form);
    }
    return true;
}

void TImage::CreateHandle(HWND parent, HFONT font) {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = L"TImage";
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    // A fade's timer went with the last window: the new one shows the photo.
    fade_.reset();
    MakeWindow("TImage", WS_CLIPSIBLINGS, 0, "", parent, font);
    formFont_ = font;
}

void TImage::DpiChanged(HFONT font) {
    TControl::DpiChanged(font);
    formFont_ = font;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TImage::SetStretch(bool on) {
    if (stretch_ == on) return;
    stretch_ = on;
    // The other way of drawing may give the same size from other pixels.
    scaled_ = Dib();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TImage::SetPicture(std::shared_ptr<const LoadedImage> photo) {
    EndFade();
    fadeSource_ = Dib();
    photo_ = std::move(photo);
    // Nothing of the last photo stays past the next decode.
    scaled_ = Dib();
    decoded_ = Dib();
    failed_ = false;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TImage::SetPicture(std::shared_ptr<const LoadedImage> photo, Dib shown, bool failed) {
    std::unique_ptr<Fade> fade = std::move(fade_);
    SetPicture(std::move(photo));
    scaled_ = std::move(shown);
    failed_ = failed;
    if (fade && hwnd_ && !failed) {
        fade->start = SteadyMs();
        fade_ = std::move(fade);
        // About the display's pace; the system rounds it to its tick.
        SetTimer(hwnd_, kFadeTimer, 16, nullptr);
    }
}

void TImage::ReleasePicture() { SetPicture(nullptr); }

void TImage::SetCaption(std::string text) {
    if (text == caption_) return;
    // A fade waiting for its photo takes it; one running has drawn its own.
    if (fade_ && fade_->start) EndFade();
    caption_ = std::move(text);
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

int TImage::DpiNow() const { return owner_ ? owner_->Dpi() : kLayoutDpi; }

HFONT TImage::CaptionFontNow() { return captionFont_.Get(formFont_, DpiNow()); }

void TImage::KeepShownForFade() {
    EndFade();
    fadeSource_ = Dib();
    if (hwnd_ && photo_ && !failed_ && IsWindowVisible(hwnd_)) fadeSource_ = std::move(scaled_);
    scaled_ = Dib();
}

void TImage::FadeFromShown(int ms) {
    EndFade();
    const Dib shown = std::move(fadeSource_);
    fadeSource_ = Dib();
    if (!hwnd_ || ms <= 0 || shown.empty() || !IsWindowVisible(hwnd_)) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    auto fade = std::make_unique<Fade>();
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (!fade->from.Make(client.right, client.bottom, face) ||
        !fade->to.Make(client.right, client.bottom, face) ||
        !fade->frame.Make(client.right, client.bottom, face))
        return;
    ScreenRect at = CentredFit(shown.width, shown.height, {client.right, client.bottom});
    Dib fitted;
    const Dib* old = &shown;
    if (at.right - at.left != shown.width || at.bottom - at.top != shown.height) {
        try {
            ReduceDib(shown, kOrientationUpright, at.right - at.left, at.bottom - at.top, fitted);
        } catch (const std::exception&) {
            return;  // no memory for it: no fade
        }
        old = &fitted;
    }
    const std::vector<unsigned char> info = DescribeDib(*old);
    SetDIBitsToDevice(fade->from.dc(), at.left, at.top, old->width, old->height, 0, 0, 0, old->height,
                      old->bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    DrawCaption(fade->from.dc(), at, caption_, CaptionFontNow(), DpiNow());
    fade->ms = ms;
    fade_ = std::move(fade);
}

void TImage::EndFade() {
    if (!fade_) return;
    if (hwnd_) {
        KillTimer(hwnd_, kFadeTimer);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
    fade_.reset();
}

void TImage::FadeTick() {
    // A hidden window shows no frames: the fade ends where it was going.
    // So does one past its time, painted or not, so that the timer stops.
    if (!fade_ || !IsWindowVisible(hwnd_) || FadeWeight(SteadyMs() - fade_->start, fade_->ms) >= 256) {
        EndFade();
        return;
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

DrawRect TImage::MakeScaled(const RECT& client) {
    if (!photo_ || failed_ || photo_->Width() <= 0 || photo_->Height() <= 0) return {0, 0};
    // Stretched, the photo fills the control, its middle cut to the
    // control's proportions: a client changed by the frame or by a drag
    // shows no band until the next fit makes them the photo's again.
    DrawRect d = stretch_ ? DrawRect{client.right, client.bottom}
                          : ProportionalDrawSize(photo_->Width(), photo_->Height(), client.right,
                                                 client.bottom, false);
    DrawRect need = stretch_ ? CoverSize(photo_->Width(), photo_->Height(), d.width, d.height) : d;
    if (d.width > 0 && d.height > 0 && (scaled_.width != d.width || scaled_.height != d.height)) {
        try {
            scaled_ = Dib();  // the old size goes before the new one is made
            if (!photo_->Covers(decoded_, need.width, need.height)) {
                decoded_ = Dib();
                // Transparent pixels show the background the window paints.
                const COLORREF back = GetSysColor(COLOR_BTNFACE);
                photo_->DecodeToCover(need.width, need.height, decoded_,
                                      std::uint32_t(GetRValue(back)) << 16 |
                                          std::uint32_t(GetGValue(back)) << 8 | GetBValue(back));
            }
            if (stretch_) ReduceDibMiddle(decoded_, photo_->Orientation(), d.width, d.height, scaled_);
            else ReduceDib(decoded_, photo_->Orientation(), d.width, d.height, scaled_);
        } catch (...) {
            failed_ = true;
            decoded_ = Dib();
            scaled_ = Dib();
            throw;
        }
    }
    if (scaled_.empty()) return {0, 0};
    return d;
}

// The photo from the top-left corner, the background around it, the caption
// in its corner: what a paint shows, and the picture a fade ends on.
void TImage::DrawPhoto(HDC dc, const RECT& client, int drawnW, int drawnH) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (drawnW > 0 && drawnH > 0) {
        const std::vector<unsigned char> info = DescribeDib(scaled_);
        SetDIBitsToDevice(dc, 0, 0, scaled_.width, scaled_.height, 0, 0, 0, scaled_.height,
                          scaled_.bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS);
        if (!caption_.empty())
            DrawCaption(dc, {0, 0, drawnW, drawnH}, caption_, CaptionFontNow(), DpiNow());
    }
    RECT right{drawnW, 0, client.right, client.bottom};
    RECT below{0, drawnH, drawnW, client.bottom};
    if (right.left < right.right) FillRect(dc, &right, face);
    if (below.top < below.bottom) FillRect(dc, &below, face);
}

// One frame of the fade; false once it is over (or the client's size is no
// longer the pictures'), and the photo is painted as ever.
bool TImage::PaintFade(HDC dc, const RECT& client) {
    Fade& f = *fade_;
    const int weight = f.start ? FadeWeight(SteadyMs() - f.start, f.ms) : 0;
    if (weight >= 256 || client.right != f.frame.width() || client.bottom != f.frame.height()) {
        EndFade();
        return false;
    }
    if (!f.toDrawn) {
        DrawRect d{0, 0};
        try {
            d = MakeScaled(client);
        } catch (...) {
            EndFade();
            throw;
        }
        DrawPhoto(f.to.dc(), client, d.width, d.height);
        f.toDrawn = true;
    }
    GdiFlush();
    BlendPixels(f.from.bits(), f.to.bits(), f.frame.bits(),
                std::size_t(client.right) * std::size_t(client.bottom), weight);
    BitBlt(dc, 0, 0, client.right, client.bottom, f.frame.dc(), 0, 0, SRCCOPY);
    return true;
}

void TImage::Paint() {
    PaintScope paint(hwnd_);
    RECT client;
    GetClientRect(hwnd_, &client);
    if (fade_ && PaintFade(paint.dc(), client)) return;
    DrawRect d{0, 0};
    try {
        d = MakeScaled(client);
    } catch (...) {
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(paint.dc(), &client, face);
        throw;
    }
    DrawPhoto(paint.dc(), client, d.width, d.height);
}

POINT TImage::ScreenPoint(HWND hwnd, LPARAM lp) {
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// Past the system's drag distance a press moves the window it belongs to,
// framed or not: without a frame there is no other way to move it. Short of
// it, the press stays a click.
void TImage::DragTo(POINT at) {
    HWND top = GetAncestor(hwnd_, GA_ROOT);
    if (!dragging_) {
        if (std::abs(at.x - pressAt_.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(at.y - pressAt_.y) <= GetSystemMetrics(SM_CYDRAG))
            return;
        dragging_ = true;
        GetWindowRect(top, &dragFrom_);
    }
    SetWindowPos(top, nullptr, dragFrom_.left + at.x - pressAt_.x, dragFrom_.top + at.y - pressAt_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TImage::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = BoundObject<TImage>(hwnd, msg, lp);
    if (self && msg == WM_NCCREATE) self->hwnd_ = hwnd;
    if (!self || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            self->Paint();
            return 0;
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_TIMER:
            if (wp != kFadeTimer) break;
            self->FadeTick();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            self->pressed_ = true;
            self->dragging_ = false;
            self->pressAt_ = ScreenPoint(hwnd, lp);
            SetCapture(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            if (self->pressed_) self->DragTo(ScreenPoint(hwnd, lp));
            return 0;
        case WM_CAPTURECHANGED:
            self->pressed_ = self->dragging_ = false;
            return 0;
        case WM_LBUTTONUP: {
            bool was = self->pressed_ && !self->dragging_;
            self->pressed_ = self->dragging_ = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            RECT r;
            GetClientRect(hwnd, &r);
            if (was && PtInRect(&r, pt) && self->OnClick) self->OnClick();
            return 0;
        }
        case WM_KEYDOWN:
            // The photo window answers keys, whichever of its windows has the focus.
            return SendMessageW(GetParent(hwnd), msg, wp, lp);
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A decoder error found by a paint; while its box waits the slideshow
        // holds, so no next photo (and next box) comes meanwhile.
        Application->ShowException(e);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---- TMemo ----

bool TMemo::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "WordWrap") wordWrap_ = AsBool(v);
    else return TControl::SetProperty(name, v, form);
    return true;
}

void TMemo::CreateHandle(HWND parent, HFONT font) {
    DWORD style = WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (!wordWrap_) style |= ES_AUTOHSCROLL;
    // ANSI, so the list's bytes go in and come back as they are.
    MakeWindow("Edit", style, WS_EX_CLIENTEDGE, "", parent, font, true);
    SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
    edited_ = false;
    if (visible_) CopyToControl();
}

void TMemo::CopyToControl() {
    setting_ = true;
    SetWindowTextA(hwnd_, text_.c_str());
    setting_ = false;
    edited_ = false;
}

void TMemo::ReadBack() const {
    if (!ControlHoldsText() || !edited_) return;
    int n = GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd_, &s[0], n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    text_ = std::move(s);
    edited_ = false;
}

void TMemo::Command(WORD code) {
    if (code == EN_CHANGE && !setting_) edited_ = true;
}

void TMemo::SaveState() { ReadBack(); }

void TMemo::SetVisible(bool visible) {
    if (visible == visible_) return;
    if (!visible) {
        ReadBack();
        TControl::SetVisible(false);
        // Hidden, the control holds nothing: its copy would only cost memory.
        if (hwnd_) {
            setting_ = true;
            SetWindowTextA(hwnd_, "");
            setting_ = false;
        }
        return;
    }
    if (hwnd_) CopyToControl();
    TControl::SetVisible(true);
}

const std::string& TMemo::Text() const {
    ReadBack();
    return text_;
}

void TMemo::SetText(std::string text) {
    ReadBack();
    if (text_ == text) return;
    text_ = std::move(text);
    if (ControlHoldsText()) CopyToControl();
}

// ---- TLabel ----

bool TLabel::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Caption") caption_ = v.text;
    else return TControl::SetProperty(name, v, form);
    return true;
}

void TLabel::CreateHandle(HWND parent, HFONT font) {
    MakeWindow("Static", SS_LEFT | SS_NOPREFIX, 0, caption_, parent, font);
    SetCaption(caption_);
}

// Sized to its text, as an auto-sized label is.
void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (!hwnd_) return;
    std::wstring text = WidenProgram(caption_);
    SetWindowTextW(hwnd_, text.c_str());
    SIZE size{};
    {
        WindowDC dc(hwnd_);
        SelectScope font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    }
    // Measured in pixels in the label's font; the layout's width is not kept.
    Place(size.cx, std::max<int>(Px(height_), size.cy));
}

void TLabel::DpiChanged(HFONT font) {
    TControl::DpiChanged(font);
    SetCaption(caption_);
}

// ---- TGroupBox, TRadioButton ----

bool TGroupBox::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Caption") caption_ = v.text;
    else return TControl::SetProperty(name, v, form);
    return true;
}

void TGroupBox::AddChild(TComponent& child) {
    auto* radio = dynamic_cast<TRadioButton*>(&child);
    if (!radio) TControl::AddChild(child);
    radio->SetOffset(left_, top_);
    radio->firstInGroup_ = members_.empty();
    radio->siblings_ = &members_;
    members_.push_back(radio);
}

void TGroupBox::CreateHandle(HWND parent, HFONT font) {
    MakeWindow("Button", BS_GROUPBOX, 0, caption_, parent, font);
}

void TGroupBox::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    for (TRadioButton* r : members_) r->SetVisible(visible);
}

bool TRadioButton::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Caption") caption_ = v.text;
    else if (name == "Checked") checked_ = AsBool(v);
    else if (name == "OnClick") OnClick = form.BindHandler(v.text);
    else if (name == "TabStop") {
        // Every radio button is a tab stop; arrows move within the group.
    } else {
        return TControl::SetProperty(name, v, form);
    }
    return true;
}

void TRadioButton::CreateHandle(HWND parent, HFONT font) {
    DWORD style = BS_AUTORADIOBUTTON | WS_TABSTOP;
    if (firstInGroup_) style |= WS_GROUP;
    MakeWindow("Button", style, 0, caption_, parent, font);
    Sync();
}

void TRadioButton::Sync() {
    if (hwnd_) SendMessageA(hwnd_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Sync();
    if (!checked) return;
    if (siblings_)
        for (TRadioButton* other : *siblings_)
            if (other != this && other->checked_) {
                other->checked_ = false;
                other->Sync();
            }
    if (OnClick) OnClick();
}

// A click on the checked button does nothing; on the other one it checks it.
void TRadioButton::Command(WORD code) {
    if (code == BN_CLICKED) {
        if (checked_) Sync();
        else SetChecked(true);
    }
}

// ---- TTrackBar ----

bool TTrackBar::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Min") min_ = IntOf(v);
    else if (name == "Max") max_ = IntOf(v);
    else if (name == "Position") position_ = IntOf(v);
    else if (name == "Frequency") frequency_ = IntOf(v);
    else if (name == "LineSize") lineSize_ = IntOf(v);
    else if (name == "PageSize") pageSize_ = IntOf(v);
    else if (name == "OnChange") OnChange = form.BindHandler(v.text);
    else if (name == "Orientation" || name == "TickMarks" || name == "TickStyle" ||
             name == "SelStart" || name == "SelEnd") {
        // Horizontal, ticks below drawn automatically, no selection: the only
        // kind the forms use.
    } else {
        return TControl::SetProperty(name, v, form);
    }
    return true;
}

void TTrackBar::CreateHandle(HWND parent, HFONT font) {
    // A 20-pixel thumb leaves room for the ticks in a 25-pixel bar (at 96 DPI).
    MakeWindow(TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP, 0, "",
               parent, font);
    SendMessageA(hwnd_, TBM_SETTHUMBLENGTH, Px(kThumbLength), 0);
    SendMessageA(hwnd_, TBM_SETRANGEMIN, FALSE, min_);
    SendMessageA(hwnd_, TBM_SETRANGEMAX, FALSE, max_);
    SendMessageA(hwnd_, TBM_SETTICFREQ, frequency_, 0);
    SendMessageA(hwnd_, TBM_SETLINESIZE, 0, lineSize_);
    SendMessageA(hwnd_, TBM_SETPAGESIZE, 0, pageSize_);
    SendMessageA(hwnd_, TBM_SETPOS, TRUE, position_);
}

void TTrackBar::DpiChanged(HFONT font) {
    TControl::DpiChanged(font);
    if (hwnd_) SendMessageA(hwnd_, TBM_SETTHUMBLENGTH, Px(kThumbLength), 0);
}

void TTrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    if (hwnd_) SendMessageA(hwnd_, TBM_SETPOS, TRUE, position_);
    if (OnChange) OnChange();
}

// Every notification of a user's move reports the position it shows.
void TTrackBar::Scroll(WORD) {
    if (hwnd_) position_ = static_cast<int>(SendMessageA(hwnd_, TBM_GETPOS, 0, 0));
    if (OnChange) OnChange();
}

}  // namespace lf
