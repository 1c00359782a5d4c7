#pragma once
// The options window: opacity, interval and the kept side. It holds no state
// of its own; its handlers hand each change to its target, the main window.
#include <string>

#include "core/settings.h"
#include "platform/Controls.h"
#include "platform/Forms.h"

// What the options window changes; the main window is one.
class OptionsTarget {
public:
    // The opacity on the 255 scale.
    virtual void ApplyOpacity(int value) = 0;
    virtual void SetSlideInterval(int ms) = 0;
    // The side a photo's fit keeps.
    virtual void SetSizePolicy(const std::string& policy) = 0;

protected:
    ~OptionsTarget() = default;
};

class Toption : public lf::TForm {
public:
    explicit Toption(OptionsTarget& target);
    const char* ClassName() const override { return "Toption"; }

    lf::TTrackBar AlphaBar;
    lf::TLabel Label1;
    lf::TTrackBar TimerBar;
    lf::TLabel Label2;
    // "画像の大きさ": the window mode's size policy, Postion1 and Postion2.
    // Not the main form's menu item winoption; both names are the layouts'.
    lf::TGroupBox winOption;
    lf::TRadioButton Postion2;
    lf::TRadioButton Postion1;
    lf::TLabel Label3;
    lf::TLabel LabelInt;

    void AlphaBarChange();
    void TimerBarChange();
    void FormCreate();
    void Postion1Click();
    void Postion2Click();

    // Where the window is, for the settings file, and placing it from there.
    lf::OptionWindowPlacement Placement();
    void Place(const lf::OptionWindowPlacement& placement);
    // Shows the window with the slideshow's current values.
    void Open(int opacity, int interval, const std::string& sizePolicy);
    // The size policy's group box, which only the window mode uses.
    void ShowSizePolicy(bool shown) { winOption.SetVisible(shown); }

protected:
    void Build() override;
    lf::TComponent* FindField(const std::string& name) override;
    lf::TNotifyEvent FindHandler(const std::string& name) override;

private:
    // Its sliders move it even while the window is hidden.
    OptionsTarget& target_;
};

extern Toption* option;
