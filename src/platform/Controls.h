#pragma once
// The child controls the two forms use, and their timer. Each is its HWND
// plus the few properties the forms read back.
#include <memory>
#include <string>

#include "core/slideshow.h"
#include "platform/Caption.h"
#include "platform/FadePictures.h"
#include "platform/Forms.h"
#include "platform/Timer.h"
#include "platform/image/picture.h"

namespace lf {

// The photo: with Stretch, filling the control (its middle, cut to the
// control's proportions), else at its own size or reduced to fit, from the
// top-left corner; 1:1 from a copy reduced to the drawn size by area
// average. At the first paint the photo is
// decoded at the smallest DCT scale that covers the drawn size; those pixels
// are kept so that a resize within them reduces again without a decode, and
// a larger size decodes again. An unchanged repaint only copies the reduced
// copy to the screen.
class TImage : public TControl {
public:
    const char* ClassName() const override { return "TImage"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void CreateHandle(HWND parent, HFONT font) override;
    void DpiChanged(HFONT font) override;

    void SetStretch(bool on);
    // Takes the photo (its bytes are shared, not copied) and repaints.
    void SetPicture(std::shared_ptr<const LoadedImage> photo);
    // The same with its pixels made already at the size it will be drawn
    // (turned, reduced): a paint at that size decodes nothing. Failed: its
    // decode failed and was reported; paints show no photo and try no more.
    void SetPicture(std::shared_ptr<const LoadedImage> photo, Dib shown, bool failed);
    // Lets go of the photo and every pixel held for it, so that another
    // photo's decode never has two pictures at once.
    void ReleasePicture();

    // The date caption in the photo's lower right corner; empty for none.
    void SetCaption(std::string text);

    // A fade in two calls: KeepShownForFade takes what is shown now, before
    // the window takes the next photo's size; then the next SetPicture with
    // pixels fades in over ms from it, fitted into the client as it is at
    // FadeFromShown and centred. The frames are blends of two pictures of the
    // client's size, one a timer tick. Nothing shown, or no pictures to be
    // had, and the next photo comes as ever.
    void KeepShownForFade();
    void FadeFromShown(int ms);
    // Ends a fade at the photo it was going to.
    void EndFade();
    bool Fading() const { return fade_ != nullptr; }

    TNotifyEvent OnClick;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static POINT ScreenPoint(HWND hwnd, LPARAM lp);
    void Paint();
    // scaled_ made for the client as it is, decoded where needed; the size
    // the photo is drawn at, 0 x 0 for none. Raises a decoder error.
    DrawRect MakeScaled(const RECT& client);
    void DrawPhoto(HDC dc, const RECT& client, int drawnW, int drawnH);
    bool PaintFade(HDC dc, const RECT& client);
    void FadeTick();
    HFONT CaptionFontNow();
    int DpiNow() const;
    void DragTo(POINT at);

    bool stretch_ = false;
    bool proportional_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    POINT pressAt_{};   // screen point of the press
    RECT dragFrom_{};   // the window's place when the drag began
    std::shared_ptr<const LoadedImage> photo_;
    Dib decoded_;       // photo_ decoded to cover the drawn size, as stored
    bool failed_ = false;  // a decoder error is reported once, not at every paint
    Dib scaled_;        // decoded_ reduced to the drawn size, turned
    Dib fadeSource_;    // what was shown, kept for the fade from it
    std::string caption_;
    HFONT formFont_ = nullptr;  // the form's, which it owns
    CaptionFont captionFont_;
    struct Fade {
        ClientPicture from, to, frame;
        bool toDrawn = false;
        long long start = 0;  // when the new photo came; 0 before
        int ms = 0;
    };
    std::unique_ptr<Fade> fade_;
};

// Multi-line edit holding the photo list. The list is held here; the native
// control gets it only while it is shown (the list view), since handing a
// long list to an edit control costs seconds each time.
class TMemo : public TControl {
public:
    const char* ClassName() const override { return "TMemo"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void CreateHandle(HWND parent, HFONT font) override;
    void SaveState() override;
    void Command(WORD code) override;
    void SetVisible(bool visible) override;
    bool HasOwnContextMenu() const override { return true; }

    // What the user typed counts from the moment it is typed.
    const std::string& Text() const;
    void SetText(std::string text);

private:
    // The edit control holds a copy of the text only while it is shown.
    bool ControlHoldsText() const { return hwnd_ && visible_; }
    void CopyToControl();
    void ReadBack() const;

    // The text is kept here byte for byte; it is read back from the edit
    // control only after the user has typed in it, since the control would
    // not keep bytes that are no valid ANSI text.
    mutable std::string text_;
    mutable bool edited_ = false;
    bool setting_ = false;
    bool wordWrap_ = true;
};

class TLabel : public TControl {
public:
    const char* ClassName() const override { return "TLabel"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void CreateHandle(HWND parent, HFONT font) override;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void DpiChanged(HFONT font) override;

private:
    std::string caption_;
};

class TRadioButton;

class TGroupBox : public TControl {
public:
    const char* ClassName() const override { return "TGroupBox"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void AddChild(TComponent& child) override;
    void CreateHandle(HWND parent, HFONT font) override;
    void SetVisible(bool visible) override;

private:
    std::string caption_;
    std::vector<TRadioButton*> members_;
};

class TRadioButton : public TControl {
public:
    const char* ClassName() const override { return "TRadioButton"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void CreateHandle(HWND parent, HFONT font) override;
    void Command(WORD code) override;

    bool Checked() const { return checked_; }
    // Checking an unchecked button clears its siblings and runs OnClick;
    // checking a checked one does nothing.
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

private:
    void Sync();
    std::string caption_;
    bool checked_ = false;
    bool firstInGroup_ = false;
    std::vector<TRadioButton*>* siblings_ = nullptr;  // the group box's members
    friend class TGroupBox;
};

class TTrackBar : public TControl {
public:
    const char* ClassName() const override { return "TTrackBar"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void CreateHandle(HWND parent, HFONT font) override;
    void Scroll(WORD code) override;
    void DpiChanged(HFONT font) override;

    int Position() const { return position_; }
    // Clamped to Min..Max; OnChange runs only when the position changes.
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }

    TNotifyEvent OnChange;

private:
    static constexpr int kThumbLength = 20;
    int min_ = 0, max_ = 10, position_ = 0;
    int frequency_ = 1, lineSize_ = 1, pageSize_ = 2;
};

}  // namespace lf
