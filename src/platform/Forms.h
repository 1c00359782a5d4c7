#pragma once
// The application object and the form: a native top-level window built from
// a text layout (by LayoutLoader, above the components), re-created when its
// frame or style changes. Nothing here knows a kind of component.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layout.h"
#include "platform/win32.h"

namespace lf {

using TNotifyEvent = std::function<void()>;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderStyle { bsNone, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TAlign { alNone, alLeft, alClient };

class TForm;

// Anything a layout names: controls, menus, timers, dialogs.
class TComponent {
public:
    virtual ~TComponent() = default;
    virtual const char* ClassName() const = 0;
    // Applies one layout property; false when this kind has none of that name.
    virtual bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form);
    // A nested layout object (menu items, the radio buttons of a group box).
    virtual void AddChild(TComponent& child);

    std::string Name;
};

// What a right click on a form opens: the popup menu is the one kind.
class TContextMenu : public TComponent {
public:
    virtual bool AutoPopup() const = 0;
    // Opens at a screen point and runs the chosen item's handler.
    virtual void Popup(int x, int y) = 0;
};

// A child window of a form. It keeps its properties itself, so the form can
// destroy and re-create every native window without losing state.
class TControl : public TComponent {
public:
    HWND Handle() const { return hwnd_; }
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    int Width() const { return width_; }
    void SetWidth(int width);
    TAlign Align() const { return align_; }

    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;

    // Framework side. Bounds are in the owner's layout units.
    virtual void CreateHandle(HWND parent, HFONT font) = 0;
    // The owner's DPI changed: new font, bounds placed again.
    virtual void DpiChanged(HFONT font);
    virtual void SaveState() {}
    virtual void Command(WORD /*code*/) {}
    virtual void Scroll(WORD /*code*/) {}
    // True for a control whose right click opens a menu of its own (the
    // edit box's) instead of the form's.
    virtual bool HasOwnContextMenu() const { return false; }
    void HandleDestroyed() { hwnd_ = nullptr; }
    void SetBounds(int left, int top, int width, int height);
    void SetOffset(int dx, int dy) { offsetX_ = dx; offsetY_ = dy; }
    TForm* Owner() const { return owner_; }
    void SetOwner(TForm* owner) { owner_ = owner; }

protected:
    // A Unicode window whose text is the program's own; ansi for the one
    // control whose text is the system's (the photo list's edit box).
    HWND MakeWindow(const char* cls, DWORD style, DWORD exStyle, const std::string& text,
                    HWND parent, HFONT font, bool ansi = false);

    HWND hwnd_ = nullptr;
    TForm* owner_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int offsetX_ = 0, offsetY_ = 0;  // position of the group box a control sits in
    bool visible_ = true;
    TAlign align_ = alNone;

    int Px(int layoutValue) const;
    // Moves the window to its place with a size in pixels.
    void Place(int pixelWidth, int pixelHeight);
};

class TForm : public TComponent {
public:
    // Without clipping children, group boxes let the form's background show
    // through them.
    explicit TForm(bool clipChildren = true);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const char* ClassName() const override = 0;
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;

    // The native window, created when first needed.
    HWND Handle();
    bool HandleAllocated() const { return static_cast<bool>(hwnd_); }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool on);
    std::uint8_t AlphaBlendValue() const { return alphaValue_; }
    void SetAlphaBlendValue(std::uint8_t value);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // A shown window to the top of its group and the foreground.
    void BringToFront();

    int Left() const { return Bounds().left; }
    int Top() const { return Bounds().top; }
    int Width() const;
    int Height() const;
    int ClientWidth();
    int ClientHeight();
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    void SetBounds(int left, int top, int width, int height);

    void Close();

    // A scaled form's layout (control bounds, its own size in the layout) is
    // in units of 1/96 inch and drawn at the screen's DPI; an unscaled one is
    // in pixels. The font follows the DPI either way.
    int Dpi() const { return dpi_; }
    int LayoutToPixels(int v) const;
    int PixelsToLayout(int v) const;
    // A window no part of which lies on a monitor's work area moves onto the
    // primary one, keeping its size.
    void BringOnScreen();
    // The same onto the nearest monitor, after a display change.
    void BringOnNearestScreen();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    std::function<void(TCloseAction&)> OnClose;
    TContextMenu* PopupMenu = nullptr;

    // Framework side.
    TNotifyEvent BindHandler(const std::string& name);
    void Realign();
    void Destroy();  // end of the program: OnDestroy, then the native window goes
    void InsertControl(TControl& control);
    // The layout loader's part: the component of that name, or null.
    virtual TComponent* FindField(const std::string& name) = 0;
    // Before the first property: scaling, DPI, font, the form's name.
    void BeginLayout(const LayoutObject& root);
    // After the last: the native window, then OnCreate.
    void EndLayout();

protected:
    // The second phase of creation, run once the form's global is set (its
    // OnCreate may use it): builds the form from its layout.
    virtual void Build() = 0;
    virtual TNotifyEvent FindHandler(const std::string& name) = 0;
    virtual std::function<void(TCloseAction&)> FindCloseHandler(const std::string& name);

    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
    void RecreateWnd();

private:
    friend class TApplication;
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    DWORD Style() const;
    DWORD ExStyle() const;
    void ApplyAlpha();
    // The window's rectangle, or the one it will get while it has none.
    RECT Bounds() const;
    void SaveBounds();
    void ReleaseWindow();
    void SetOuterBounds(int left, int top, int width, int height);
    void ResizeClient(int width, int height);
    UniqueGdiObject RescaleFont();
    void AdoptWindowDpi();
    void DpiChanged(int dpi, const RECT& suggested);
    bool ScaledSizeFor(int dpi, SIZE& size);
    TControl* ControlOf(HWND child) const;

    const bool clipChildren_;
    UniqueWindow hwnd_;
    TBorderStyle borderStyle_ = bsSizeToolWin;
    TFormStyle formStyle_ = fsNormal;
    bool scaled_ = true;
    int dpi_ = 96;
    bool alphaBlend_ = false;
    std::uint8_t alphaValue_ = 255;
    bool visible_ = false;
    int left_ = 0, top_ = 0, width_ = 320, height_ = 240;
    std::string caption_;
    UniqueGdiObject font_;
    std::vector<TControl*> controls_;
};

// A form's name tables: each component and handler its layout names, beside
// the member of that name it binds to.
template <class Form>
struct FieldRow {
    const char* name;
    TComponent* (*get)(Form& form);
};

template <class Form, class... Args>
struct HandlerRow {
    const char* name;
    void (Form::*handler)(Args...);
};

template <class Pointer>
struct MemberOf;
template <class Form, class Kind>
struct MemberOf<Kind Form::*> {
    using Owner = Form;
};

// The FieldRow getter of a component member: Field<&TForm1::Image1>.
template <auto Member>
TComponent* Field(typename MemberOf<decltype(Member)>::Owner& form) {
    return &(form.*Member);
}

template <class Form, std::size_t N>
TComponent* FindIn(const FieldRow<Form> (&rows)[N], Form& form, const std::string& name) {
    for (const FieldRow<Form>& row : rows)
        if (name == row.name) return row.get(form);
    return nullptr;
}

// The handler of that name, bound to the form; empty when there is none.
template <class Form, class... Args, std::size_t N>
std::function<void(Args...)> FindIn(const HandlerRow<Form, Args...> (&rows)[N], Form& form,
                                    const std::string& name) {
    for (const HandlerRow<Form, Args...>& row : rows)
        if (name == row.name)
            return [&form, handler = row.handler](Args... args) { (form.*handler)(args...); };
    return nullptr;
}

// The standard error box, which the components above this layer draw.
using ErrorBox = void (*)(const Text& message);

class TApplication {
public:
    explicit TApplication(ErrorBox showError);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    HWND Handle() const { return hwnd_.get(); }
    HICON Icon() const { return icon_; }
    // MAINICON at the small-icon size, for title bars and Alt+Tab's small view.
    HICON SmallIcon() const { return smallIcon_ ? smallIcon_.get() : icon_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Makes the form from args and stores it in ref, then builds it: its
    // creation handler may already use the global.
    template <class T, class... Args>
    void CreateForm(T*& ref, Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* form = made.get();
        forms_.push_back(std::move(made));
        ref = form;
        try {
            static_cast<TForm*>(form)->Build();
        } catch (...) {
            ref = nullptr;
            forms_.pop_back();
            throw;
        }
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    void Run();
    void Terminate();
    void ProcessMessages();
    // Every error box goes through here, so the application knows while one
    // is open: the slideshow holds meanwhile.
    void ShowException(const std::exception& error);
    void ShowError(const Text& message);
    bool ShowingError() const { return errorBoxes_ > 0; }

    // Top-most windows step out of the top-most group while one of our boxes is
    // open, so the box is never hidden behind them.
    void NormalizeTopMosts();
    void RestoreTopMosts();

    // While one of our boxes or dialogs is open the forms take no mouse or
    // keyboard input, as under a modal box on Windows; a form created
    // meanwhile starts disabled. The application window and the menu's owner
    // stay enabled, so the tray and its menu keep working. Use ModalScope.
    void BeginModal();
    void EndModal();
    bool InModal() const { return modalLevel_ > 0; }

    // Timers live on the application window, so they survive form re-creation.
    // Returns the id that ticks run tick under.
    UINT_PTR AddTimer(TNotifyEvent tick);
    void RemoveTimer(UINT_PTR id);
    HWND PopupOwner() const { return popupOwner_.get(); }

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool DispatchOne(MSG& msg);

    ErrorBox showError_;
    UniqueWindow hwnd_;
    UniqueWindow popupOwner_;
    HICON icon_ = nullptr;
    UniqueIcon smallIcon_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<TNotifyEvent> timers_;  // by id - 1; empty where a timer went
    bool terminated_ = false;
    int topMostLevel_ = 0;
    int modalLevel_ = 0;
    int errorBoxes_ = 0;
};

extern TApplication* Application;

// One modal box's share of TApplication::BeginModal, ended once: by End()
// when the box is answered, else when the scope goes.
class ModalScope {
public:
    ModalScope() { Application->BeginModal(); }
    ~ModalScope() { End(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    void End() {
        if (ended_) return;
        ended_ = true;
        Application->EndModal();
    }

private:
    bool ended_ = false;
};

// Takes the wheel messages waiting in this thread's queue; their sum of
// movement.
int TakePendingWheel();

// Runs fn, showing any error in the standard error box instead of letting it
// cross a Win32 callback.
template <class Fn>
void Guard(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

}  // namespace lf
