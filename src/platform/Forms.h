#pragma once
// The application object and the form: a native top-level window built from
// a text layout, re-created when its frame or style changes.
#include <cstdint>
#include <functional>
#include <string>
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
class TPopupMenu;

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
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const char* ClassName() const override = 0;
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;

    // The native window, created when first needed.
    HWND Handle();
    bool HandleAllocated() const { return hwnd_ != nullptr; }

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

    int Left();
    int Top();
    int Width();
    int Height();
    int ClientWidth();
    int ClientHeight();
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetClientWidth(int v);
    void SetClientHeight(int v);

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

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    std::function<void(TCloseAction&)> OnClose;
    TPopupMenu* PopupMenu = nullptr;

    // Framework side.
    TNotifyEvent BindHandler(const std::string& name);
    void Realign();
    void Destroy();  // end of the program: OnDestroy, then the native window goes
    void InsertControl(TControl& control);

protected:
    // Builds the form from the RCDATA layout of that name, then runs OnCreate.
    void LoadLayout(const char* resourceName);
    virtual TComponent* FindField(const std::string& name) = 0;
    virtual TNotifyEvent FindHandler(const std::string& name) = 0;
    virtual std::function<void(TCloseAction&)> FindCloseHandler(const std::string& name);

    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Off for a form whose group boxes let the form's background show through.
    bool clipChildren_ = true;
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
    void RecreateWnd();

private:
    friend class TApplication;
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void LoadObject(const LayoutObject& object, TComponent* parent);
    DWORD Style() const;
    DWORD ExStyle() const;
    void ApplyAlpha();
    void SaveBounds();
    void ReleaseWindow();
    void SetOuterBounds(int left, int top, int width, int height);
    void ResizeClient(int width, int height);
    UniqueGdiObject RescaleFont();
    void AdoptWindowDpi();
    void DpiChanged(int dpi, const RECT& suggested);
    bool ScaledSizeFor(int dpi, SIZE& size);
    TControl* ControlOf(HWND child) const;

    HWND hwnd_ = nullptr;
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

class TApplication {
public:
    TApplication();
    ~TApplication();

    void Initialize();
    HWND Handle() const { return hwnd_; }
    HICON Icon() const { return icon_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    std::string ExeName() const;

    // Allocates the form, stores it in ref before its constructor runs (the
    // constructor's own code may already use the global), then builds it.
    template <class T>
    void CreateForm(T*& ref) {
        void* memory = ::operator new(sizeof(T));
        ref = static_cast<T*>(memory);
        forms_.push_back(reinterpret_cast<TForm*>(memory));
        try {
            new (memory) T();
        } catch (...) {
            forms_.pop_back();
            ref = nullptr;
            ::operator delete(memory);
            throw;
        }
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
    const std::vector<TForm*>& Forms() const { return forms_; }

    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();
    void ShowException(const std::exception& error);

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
    UINT_PTR AddTimer(class TTimer* timer);
    void RemoveTimer(UINT_PTR id);
    HWND PopupOwner() const { return popupOwner_; }

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool DispatchOne(MSG& msg);

    HWND hwnd_ = nullptr;
    HWND popupOwner_ = nullptr;
    HICON icon_ = nullptr;
    std::string title_;
    std::vector<TForm*> forms_;
    std::vector<class TTimer*> timers_;
    bool terminated_ = false;
    int topMostLevel_ = 0;
    int modalLevel_ = 0;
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
