#include "platform/Forms.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "core/error.h"
#include "core/messages.h"
#include "platform/Screen.h"
#include "platform/UiFont.h"

namespace lf {

TApplication* Application = nullptr;

namespace {

const char kAppClass[] = "TApplication";
const char kPopupOwnerClass[] = "TPUtilWindow";

int IntOf(const LayoutValue& v) { return static_cast<int>(v.integer); }

// Unicode classes: a window procedure of the ANSI kind would turn the texts
// set on its window back into the system's code page.
void RegisterClassOnce(const char* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::wstring wide = WidenProgram(name);
    if (GetClassInfoExW(instance, wide.c_str(), &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = Application ? Application->Icon() : nullptr;
    wc.hIconSm = Application ? Application->SmallIcon() : nullptr;
    wc.lpszClassName = wide.c_str();
    if (!RegisterClassExW(&wc)) Raise(Format("window class %s cannot be registered", name));
}

}  // namespace

// ---- TComponent, TControl ----

bool TComponent::SetProperty(const std::string&, const LayoutValue&, TForm&) { return false; }

void TComponent::AddChild(TComponent& child) {
    Raise(Format("%s cannot hold %s", Name.c_str(), child.Name.c_str()));
}

bool TControl::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Left") left_ = IntOf(v);
    else if (name == "Top") top_ = IntOf(v);
    else if (name == "Width") width_ = IntOf(v);
    else if (name == "Height") height_ = IntOf(v);
    else if (name == "Visible") visible_ = AsBool(v);
    else if (name == "TabOrder" || name == "Ctl3D" || name == "ParentCtl3D" ||
             name == "BiDiMode" || name == "ParentBiDiMode") {
        // Creation order is tab order; the rest is the system's look.
    } else if (name == "Align") {
        align_ = v.text == "alLeft" ? alLeft : v.text == "alClient" ? alClient : alNone;
    } else {
        return TComponent::SetProperty(name, v, form);
    }
    return true;
}

HWND TControl::MakeWindow(const char* cls, DWORD style, DWORD exStyle, const std::string& text,
                          HWND parent, HFONT font, bool ansi) {
    style |= WS_CHILD;
    if (visible_) style |= WS_VISIBLE;
    HWND made;
    if (ansi)
        made = CreateWindowExA(exStyle, cls, text.c_str(), style, left_ + offsetX_, top_ + offsetY_,
                               width_, height_, parent, nullptr, GetModuleHandleA(nullptr), this);
    else
        made = CreateWindowExW(exStyle, WidenProgram(cls).c_str(), WidenProgram(text).c_str(), style,
                               left_ + offsetX_, top_ + offsetY_, width_, height_, parent, nullptr,
                               GetModuleHandleA(nullptr), this);
    if (!made) {
        hwnd_ = nullptr;
        Raise(Format("%s: window cannot be created", Name.c_str()));
    }
    // A class of ours has bound itself at WM_NCCREATE; the system's classes
    // never run our procedure, so theirs is stamped here, for ControlOf.
    hwnd_ = made;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (font) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Place(Px(width_), Px(height_));  // created at the layout's values, drawn at the form's DPI
    return hwnd_;
}

int TControl::Px(int v) const { return owner_ ? owner_->LayoutToPixels(v) : v; }

void TControl::Place(int pixelWidth, int pixelHeight) {
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, Px(left_ + offsetX_), Px(top_ + offsetY_), pixelWidth, pixelHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::DpiChanged(HFONT font) {
    if (!hwnd_) return;
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Place(Px(width_), Px(height_));
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
    if (owner_ && align_ != alNone) owner_->Realign();
}

void TControl::SetWidth(int width) {
    if (width_ == width) return;
    width_ = width;
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, 0, 0, Px(width_), Px(height_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (owner_ && align_ != alNone) owner_->Realign();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Place(Px(width_), Px(height_));
}

// ---- TForm ----

TForm::TForm(bool clipChildren) : clipChildren_(clipChildren) {}

// The window goes before the font its controls use.
TForm::~TForm() { hwnd_.reset(); }

bool TForm::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Left") SetLeft(IntOf(v));
    else if (name == "Top") SetTop(IntOf(v));
    else if (name == "Width") SetWidth(LayoutToPixels(IntOf(v)));
    else if (name == "Height") SetHeight(LayoutToPixels(IntOf(v)));
    else if (name == "ClientWidth") SetClientWidth(LayoutToPixels(IntOf(v)));
    else if (name == "ClientHeight") SetClientHeight(LayoutToPixels(IntOf(v)));
    else if (name == "BorderStyle") SetBorderStyle(v.text == "bsNone" ? bsNone : bsSizeToolWin);
    else if (name == "Caption") caption_ = v.text;
    else if (name == "Visible") SetVisible(AsBool(v));
    else if (name == "OnCreate") OnCreate = BindHandler(v.text);
    else if (name == "OnDestroy") OnDestroy = BindHandler(v.text);
    else if (name == "OnClose") OnClose = FindCloseHandler(v.text);
    else if (name == "PopupMenu") {
        auto* menu = dynamic_cast<TContextMenu*>(FindField(v.text));
        if (!menu) Raise(Format("layout: %s is no popup menu", v.text.c_str()));
        PopupMenu = menu;
    } else if (name.compare(0, 5, "Font.") == 0 || name == "Color" || name == "Scaled" ||
               name == "PixelsPerInch" || name == "TextHeight" || name == "OldCreateOrder") {
        // One font and the button-face colour for every form; the layout
        // states them for the record.
    } else {
        return TComponent::SetProperty(name, v, form);
    }
    return true;
}

TNotifyEvent TForm::BindHandler(const std::string& name) {
    TNotifyEvent handler = FindHandler(name);
    if (!handler) Raise(Format("layout: no handler %s", name.c_str()));
    return handler;
}

std::function<void(TCloseAction&)> TForm::FindCloseHandler(const std::string& name) {
    Raise(Format("layout: no close handler %s", name.c_str()));
}

void TForm::BeginLayout(const LayoutObject& root) {
    // Whether the bounds are scaled must be known before the first of them;
    // the font takes the DPI when the native window is made.
    for (const LayoutProperty& p : root.properties)
        if (p.name == "Scaled") scaled_ = AsBool(p.value);
    dpi_ = SystemDpi();
    Name = root.name;
    font_ = MakeUiFont(kUiFontPoints, kLayoutDpi);
}

void TForm::EndLayout() {
    Handle();
    if (OnCreate) Guard(OnCreate);
}

// The layout's font at the form's DPI. Returns the font it replaces, which
// the controls use until they are given the new one.
UniqueGdiObject TForm::RescaleFont() {
    LOGFONTW font{};
    if (!font_ || !GetObjectW(font_.get(), sizeof font, &font) ||
        font.lfHeight == UiFontHeight(kUiFontPoints, dpi_))
        return {};
    UniqueGdiObject scaled = MakeUiFont(kUiFontPoints, dpi_);
    if (!scaled) return {};
    std::swap(font_, scaled);
    return scaled;
}

int TForm::LayoutToPixels(int v) const { return scaled_ ? ScaleToDpi(v, dpi_) : v; }
int TForm::PixelsToLayout(int v) const { return scaled_ ? UnscaleFromDpi(v, dpi_) : v; }

// A window created on a monitor whose DPI differs from the system's gets no
// WM_DPICHANGED; it takes that DPI here, before its controls are made.
void TForm::AdoptWindowDpi() {
    int dpi = WindowDpi(hwnd_.get());
    if (dpi != dpi_ && scaled_) {
        SaveBounds();
        SetOuterBounds(left_, top_, MulDiv(width_, dpi, dpi_), MulDiv(height_, dpi, dpi_));
    }
    dpi_ = dpi;
    RescaleFont();
}

// A scaled form takes the rectangle the system suggests; an unscaled one
// keeps its client size in pixels and only its frame follows the new DPI.
void TForm::DpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    dpi_ = dpi;
    UniqueGdiObject old = RescaleFont();
    for (TControl* c : controls_) c->DpiChanged(static_cast<HFONT>(font_.get()));
    RECT client{};
    GetClientRect(hwnd_.get(), &client);
    int w = suggested.right - suggested.left, h = suggested.bottom - suggested.top;
    SIZE keep{};
    if (!scaled_ && ScaledSizeFor(dpi, keep)) {
        w = keep.cx;
        h = keep.cy;
    }
    SetWindowPos(hwnd_.get(), nullptr, suggested.left, suggested.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // Whatever frame the system really draws, the client size stays.
    if (!scaled_) ResizeClient(client.right, client.bottom);
    Realign();
    // Moved controls leave their old pictures on a form that does not clip them.
    RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The outer size an unscaled form has at that DPI: its client size as it is,
// with the frame drawn at that DPI.
bool TForm::ScaledSizeFor(int dpi, SIZE& size) {
    RECT r;
    if (scaled_ || !hwnd_ || !GetClientRect(hwnd_.get(), &r)) return false;
    AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongA(hwnd_.get(), GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongA(hwnd_.get(), GWL_EXSTYLE)), dpi);
    size = {r.right - r.left, r.bottom - r.top};
    return true;
}

void TForm::BringOnScreen() {
    ScreenRect now{Left(), Top(), Left() + Width(), Top() + Height()};
    ScreenRect to = KeepOnScreen(now, WorkAreas(), PrimaryWorkArea());
    if (to.left != now.left || to.top != now.top) SetOuterBounds(to.left, to.top, width_, height_);
}

void TForm::BringOnNearestScreen() {
    ScreenRect now{Left(), Top(), Left() + Width(), Top() + Height()};
    const std::vector<ScreenRect> areas = WorkAreas();
    ScreenRect to = KeepOnScreen(now, areas, NearestArea(now, areas, PrimaryWorkArea()));
    if (to.left != now.left || to.top != now.top) SetOuterBounds(to.left, to.top, width_, height_);
}

void TForm::InsertControl(TControl& control) {
    controls_.push_back(&control);
    if (hwnd_) {
        control.CreateHandle(hwnd_.get(), static_cast<HFONT>(font_.get()));
        Realign();
    }
}

DWORD TForm::Style() const {
    DWORD style = WS_POPUP | WS_CLIPSIBLINGS;
    if (clipChildren_) style |= WS_CLIPCHILDREN;
    if (borderStyle_ == bsSizeToolWin) style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
    return style;
}

DWORD TForm::ExStyle() const {
    DWORD ex = 0;
    if (borderStyle_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
    if (formStyle_ == fsStayOnTop) ex |= WS_EX_TOPMOST;
    if (alphaBlend_) ex |= WS_EX_LAYERED;
    return ex | WS_EX_CONTROLPARENT;
}

HWND TForm::Handle() {
    if (!hwnd_) CreateWnd();
    return hwnd_.get();
}

void TForm::CreateWnd() {
    RegisterClassOnce(ClassName(), StaticWndProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // A form made while a box is open waits for the box like the others.
    DWORD disabled = Application->InModal() ? WS_DISABLED : 0;
    HWND created = CreateWindowExW(ExStyle(), WidenProgram(ClassName()).c_str(),
                                   WidenProgram(caption_).c_str(), Style() | disabled, left_, top_,
                                   width_, height_, Application->Handle(), nullptr,
                                   GetModuleHandleA(nullptr), this);
    if (!created) Raise(Format("%s: window cannot be created", Name.c_str()));
    ApplyAlpha();
    if (formStyle_ == fsStayOnTop)
        SetWindowPos(hwnd_.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    AdoptWindowDpi();
    for (TControl* c : controls_) c->CreateHandle(hwnd_.get(), static_cast<HFONT>(font_.get()));
    Realign();
    if (visible_) ShowWindow(hwnd_.get(), SW_SHOW);
}

void TForm::DestroyWnd() {
    SaveBounds();
    ReleaseWindow();
}

// The controls keep their state; only the native windows go.
void TForm::ReleaseWindow() {
    if (!hwnd_) return;
    for (TControl* c : controls_) c->SaveState();
    hwnd_.reset();
    for (TControl* c : controls_) c->HandleDestroyed();
}

void TForm::RecreateWnd() {
    if (!hwnd_) return;
    DestroyWnd();
    CreateWnd();
}

// The end of the program: the window goes directly, not through DestroyWnd,
// which serves re-creation only.
void TForm::Destroy() {
    if (hwnd_ && visible_) ShowWindow(hwnd_.get(), SW_HIDE);
    visible_ = false;
    if (OnDestroy) Guard(OnDestroy);
    ReleaseWindow();
}

void TForm::SaveBounds() {
    RECT r = Bounds();
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
}

void TForm::ApplyAlpha() {
    if (!hwnd_) return;
    LONG ex = GetWindowLongA(hwnd_.get(), GWL_EXSTYLE);
    if (alphaBlend_) {
        if (!(ex & WS_EX_LAYERED)) SetWindowLongA(hwnd_.get(), GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(hwnd_.get(), 0, alphaValue_, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLongA(hwnd_.get(), GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
        RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (borderStyle_ == style) return;
    borderStyle_ = style;
    RecreateWnd();
}

void TForm::SetFormStyle(TFormStyle style) {
    if (formStyle_ == style) return;
    formStyle_ = style;
    RecreateWnd();
}

void TForm::SetAlphaBlend(bool on) {
    if (alphaBlend_ == on) return;
    alphaBlend_ = on;
    ApplyAlpha();
}

void TForm::SetAlphaBlendValue(std::uint8_t value) {
    if (alphaValue_ == value) return;
    alphaValue_ = value;
    ApplyAlpha();
}

void TForm::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (visible) {
        ShowWindow(Handle(), SW_SHOW);
        if (formStyle_ == fsStayOnTop)
            SetWindowPos(hwnd_.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (hwnd_) {
        ShowWindow(hwnd_.get(), SW_HIDE);
    }
}

void TForm::BringToFront() {
    if (!visible_ || !hwnd_) return;
    SetWindowPos(hwnd_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_.get());
}

RECT TForm::Bounds() const {
    RECT r{left_, top_, left_ + width_, top_ + height_};
    if (hwnd_) GetWindowRect(hwnd_.get(), &r);
    return r;
}

int TForm::Width() const {
    RECT r = Bounds();
    return r.right - r.left;
}

int TForm::Height() const {
    RECT r = Bounds();
    return r.bottom - r.top;
}

int TForm::ClientWidth() {
    RECT r;
    GetClientRect(Handle(), &r);
    return r.right;
}

int TForm::ClientHeight() {
    RECT r;
    GetClientRect(Handle(), &r);
    return r.bottom;
}

void TForm::SetOuterBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (hwnd_) SetWindowPos(hwnd_.get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetLeft(int v) { SaveBounds(); SetOuterBounds(v, top_, width_, height_); }
void TForm::SetTop(int v) { SaveBounds(); SetOuterBounds(left_, v, width_, height_); }
void TForm::SetWidth(int v) { SaveBounds(); SetOuterBounds(left_, top_, v, height_); }
void TForm::SetHeight(int v) { SaveBounds(); SetOuterBounds(left_, top_, width_, v); }
void TForm::SetBounds(int left, int top, int width, int height) { SetOuterBounds(left, top, width, height); }

namespace {

// outer + (client - now) in 32 bits, wrapping as the fit's arithmetic does.
int Grown(int outer, int client, long now) {
    return static_cast<int>(static_cast<std::uint32_t>(outer) + static_cast<std::uint32_t>(client) -
                            static_cast<std::uint32_t>(now));
}

}  // namespace

// The outer size changes by the same amount as the client size; the
// top-left corner stays.
void TForm::ResizeClient(int width, int height) {
    HWND h = Handle();
    RECT client;
    GetClientRect(h, &client);
    SaveBounds();
    SetOuterBounds(left_, top_, Grown(width_, width, client.right), Grown(height_, height, client.bottom));
}

void TForm::SetClientWidth(int v) { ResizeClient(v, ClientHeight()); }
void TForm::SetClientHeight(int v) { ResizeClient(ClientWidth(), v); }

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(action);
    if (action == caNone) return;
    // Closing the first form ends the program, also while its creation
    // handler still runs (a close chosen from the tray during a start-up box).
    if (Application->MainForm() == this) Application->Terminate();
    else Hide();
}

void TForm::Realign() {
    if (!hwnd_) return;
    RECT r;
    GetClientRect(hwnd_.get(), &r);
    int right = PixelsToLayout(r.right), bottom = PixelsToLayout(r.bottom);
    int x = 0;
    for (TControl* c : controls_)
        if (c->Align() == alLeft && c->Visible()) {
            c->SetBounds(x, 0, c->Width(), bottom);
            x += c->Width();
        }
    for (TControl* c : controls_)
        if (c->Align() == alClient) c->SetBounds(x, 0, std::max(0, right - x), bottom);
}

// Every child window of a form is one of its controls (MakeWindow), so the
// pointer bound to it is a control's; anything else (the form itself, a
// popup it owns, null) is none.
TControl* TForm::ControlOf(HWND child) const {
    if (!child || !hwnd_ || GetAncestor(child, GA_PARENT) != hwnd_.get() ||
        !(GetWindowLongW(child, GWL_STYLE) & WS_CHILD))
        return nullptr;
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(child, GWLP_USERDATA));
}

LRESULT TForm::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_.get(), msg, wp, lp);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SIZE:
        Realign();
        break;
    case kWmDpiChanged:
        DpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case kWmGetDpiScaledSize:
        // Tells the system the size an unscaled form keeps, so a drag to
        // another monitor suggests it; a scaled form scales as it proposes.
        if (ScaledSizeFor(static_cast<int>(wp), *reinterpret_cast<SIZE*>(lp))) return TRUE;
        break;
    case WM_GETMINMAXINFO:
        // The fit may make the window as small as the photo demands, frame or not.
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {0, 0};
        return 0;
    case WM_COMMAND:
        if (TControl* c = ControlOf(reinterpret_cast<HWND>(lp))) {
            c->Command(HIWORD(wp));
            return 0;
        }
        break;
    case WM_HSCROLL:
        if (TControl* c = ControlOf(reinterpret_cast<HWND>(lp))) {
            c->Scroll(LOWORD(wp));
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        TControl* c = ControlOf(reinterpret_cast<HWND>(wp));
        if (PopupMenu && PopupMenu->AutoPopup() && (!c || !c->HasOwnContextMenu())) {
            POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            if (lp == -1) GetCursorPos(&pt);
            PopupMenu->Popup(pt.x, pt.y);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return DefaultProc(msg, wp, lp);
}

LRESULT CALLBACK TForm::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* form = BoundObject<TForm>(hwnd, msg, lp);
    if (form && msg == WM_NCCREATE) form->hwnd_.reset(hwnd);
    if (!form || form->hwnd_.get() != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return form->WndProc(msg, wp, lp);
    } catch (const std::exception& e) {
        Application->ShowException(e);
        return 0;
    }
}

int TakePendingWheel() {
    int sum = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE))
        sum += GET_WHEEL_DELTA_WPARAM(msg.wParam);
    return sum;
}

// ---- TApplication ----

// The hidden owner window and the icon exist from the start, before the
// application is initialised.
TApplication::TApplication(ErrorBox showError) : showError_(showError) {
    Application = this;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    icon_ = LoadIconA(instance, "MAINICON");
    // LoadIcon gives the big size only; the small one is drawn for itself.
    SIZE small = SmallIconSize();
    smallIcon_.reset(static_cast<HICON>(
        LoadImageA(instance, "MAINICON", IMAGE_ICON, small.cx, small.cy, LR_DEFAULTCOLOR)));
    RegisterClassOnce(kAppClass, StaticWndProc, nullptr);
    RegisterClassOnce(kPopupOwnerClass, DefWindowProcW, nullptr);
    // No caption: the system would add WS_EX_WINDOWEDGE to the style we set.
    hwnd_.reset(CreateWindowExW(0, WidenProgram(kAppClass).c_str(), L"", WS_POPUP | WS_CLIPSIBLINGS,
                                GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                0, 0, nullptr, nullptr, instance, this));
    popupOwner_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, WidenProgram(kPopupOwnerClass).c_str(), L"",
                                      WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
    if (icon_ && hwnd_) {
        SendMessageA(hwnd_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageA(hwnd_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon()));
    }
}

// The forms go first, the last created first; the windows they are owned by
// after them.
TApplication::~TApplication() {
    while (!forms_.empty()) forms_.pop_back();
    popupOwner_.reset();
    hwnd_.reset();
    Application = nullptr;
}

void TApplication::Initialize() {
    if (!hwnd_ || !popupOwner_) Raise("the application window cannot be created");
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (hwnd_) SetWindowTextW(hwnd_.get(), WidenProgram(title_).c_str());
}

void TApplication::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

bool TApplication::DispatchOne(MSG& msg) {
    for (const auto& form : forms_) {
        HWND h = form->hwnd_.get();
        if (h && form.get() != MainForm() && (msg.hwnd == h || IsChild(h, msg.hwnd)) &&
            IsDialogMessageA(h, &msg))
            return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchOne(msg);
    }
}

void TApplication::Run() {
    // Without a main window (its creation failed and was reported) nothing
    // could ever end the loop.
    if (!MainForm()) return;
    if (!terminated_) Guard([&] { MainForm()->Show(); });
    MSG msg;
    while (!terminated_ || PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        DispatchOne(msg);
    }
    // The end: hide every window, then destroy the forms, the last created first.
    for (const auto& form : forms_)
        if (form->hwnd_) ShowWindow(form->hwnd_.get(), SW_HIDE);
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) (*it)->Destroy();
}

void TApplication::ShowException(const std::exception& error) {
    if (auto* ours = dynamic_cast<const Error*>(&error)) ShowError(ours->Message());
    else ShowError(ErrorMessageOf(error));
}

void TApplication::ShowError(const Text& message) {
    struct Count {
        int& n;
        explicit Count(int& boxes) : n(boxes) { ++n; }
        ~Count() { --n; }
    } open(errorBoxes_);
    showError_(message);
}

void TApplication::BeginModal() {
    if (modalLevel_++ > 0) return;
    for (const auto& form : forms_)
        if (form->hwnd_) EnableWindow(form->hwnd_.get(), FALSE);
}

// The forms take input again when the last open box closes, whichever box
// that is.
void TApplication::EndModal() {
    if (modalLevel_ == 0 || --modalLevel_ > 0) return;
    for (const auto& form : forms_)
        if (form->hwnd_) EnableWindow(form->hwnd_.get(), TRUE);
}

void TApplication::NormalizeTopMosts() {
    if (topMostLevel_++ > 0) return;
    for (const auto& form : forms_)
        if (form->hwnd_ && form->formStyle_ == fsStayOnTop && IsWindowVisible(form->hwnd_.get()))
            SetWindowPos(form->hwnd_.get(), HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TApplication::RestoreTopMosts() {
    if (topMostLevel_ == 0 || --topMostLevel_ > 0) return;
    for (const auto& form : forms_)
        if (form->hwnd_ && form->formStyle_ == fsStayOnTop)
            SetWindowPos(form->hwnd_.get(), HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

UINT_PTR TApplication::AddTimer(TNotifyEvent tick) {
    auto free = std::find_if(timers_.begin(), timers_.end(), [](const TNotifyEvent& t) { return !t; });
    if (free != timers_.end()) {
        *free = std::move(tick);
        return static_cast<UINT_PTR>(free - timers_.begin()) + 1;
    }
    timers_.push_back(std::move(tick));
    return timers_.size();
}

void TApplication::RemoveTimer(UINT_PTR id) {
    if (id >= 1 && id <= timers_.size()) {
        if (hwnd_) KillTimer(hwnd_.get(), id);
        timers_[id - 1] = nullptr;
    }
}

LRESULT CALLBACK TApplication::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TApplication* app = BoundObject<TApplication>(hwnd, msg, lp);
    if (app && msg == WM_TIMER && wp >= 1 && wp <= app->timers_.size() && app->timers_[wp - 1]) {
        // A copy: the tick may stop its own timer.
        TNotifyEvent tick = app->timers_[wp - 1];
        Guard(tick);
        return 0;
    }
    if (app && msg == WM_CLOSE && app->MainForm()) {
        // A close request to the application closes the main form.
        Guard([&] { app->MainForm()->Close(); });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace lf
