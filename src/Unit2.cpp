#include "Unit2.h"

#include "core/interval_caption.h"
#include "core/settings.h"
#include "core/slideshow.h"
#include "platform/ExePath.h"
#include "platform/IniFiles.h"
#include "platform/LayoutLoader.h"

using namespace lf;

Toption* option = nullptr;

Toption::Toption(OptionsTarget& target) : TForm(false), target_(target) {}

void Toption::Build() { LoadLayout(*this, "UNIT2"); }

namespace {

// What the layout names, bound by name.
const FieldRow<Toption> kFields[] = {
    {"AlphaBar", Field<&Toption::AlphaBar>}, {"Label1", Field<&Toption::Label1>},
    {"TimerBar", Field<&Toption::TimerBar>}, {"Label2", Field<&Toption::Label2>},
    {"winOption", Field<&Toption::winOption>}, {"Postion2", Field<&Toption::Postion2>},
    {"Postion1", Field<&Toption::Postion1>}, {"Label3", Field<&Toption::Label3>},
    {"LabelInt", Field<&Toption::LabelInt>},
};

const HandlerRow<Toption> kHandlers[] = {
    {"AlphaBarChange", &Toption::AlphaBarChange}, {"TimerBarChange", &Toption::TimerBarChange},
    {"FormCreate", &Toption::FormCreate},         {"Postion1Click", &Toption::Postion1Click},
    {"Postion2Click", &Toption::Postion2Click},
};

}  // namespace

TComponent* Toption::FindField(const std::string& name) { return FindIn(kFields, *this, name); }
TNotifyEvent Toption::FindHandler(const std::string& name) { return FindIn(kHandlers, *this, name); }

void Toption::FormCreate() {
    TIniFile ini(SettingsFilePath());
    Place(ReadOptionWindowPlacement(ini));
}

// The size is kept in layout units, so the window opens right at any DPI.
OptionWindowPlacement Toption::Placement() {
    return {Top(), Left(), PixelsToLayout(Width()), PixelsToLayout(Height())};
}

void Toption::Place(const OptionWindowPlacement& p) {
    SetTop(p.top);
    SetLeft(p.left);
    SetWidth(LayoutToPixels(p.width));
    SetHeight(LayoutToPixels(p.height));
    BringOnScreen();
}

// Shown with the main window's values; the sliders' change handlers hand them
// straight back, which changes nothing.
void Toption::Open(int opacity, int interval, const std::string& sizePolicy) {
    AlphaBar.SetPosition(opacity);
    TimerBar.SetPosition(interval);
    LabelInt.SetCaption(IntervalCaption(interval));
    Show();
    if (KeepsHeight(sizePolicy)) Postion1.SetChecked(true);
    else Postion2.SetChecked(true);
}

void Toption::AlphaBarChange() { target_.ApplyOpacity(AlphaBar.Position()); }

void Toption::TimerBarChange() {
    target_.SetSlideInterval(TimerBar.Position());
    LabelInt.SetCaption(IntervalCaption(TimerBar.Position()));
}

void Toption::Postion1Click() { target_.SetSizePolicy(kKeepHeight); }
void Toption::Postion2Click() { target_.SetSizePolicy(kKeepWidth); }
