#include "Unit2.h"

#include "Unit1.h"
#include "core/interval_caption.h"
#include "core/settings.h"
#include "core/slideshow.h"
#include "platform/IniFiles.h"

using namespace lf;

Toption* option = nullptr;

Toption::Toption() {
    clipChildren_ = false;
    LoadLayout("UNIT2");
}

TComponent* Toption::FindField(const std::string& name) {
#define FIELD(f) \
    if (name == #f) return &f;
    FIELD(AlphaBar) FIELD(Label1) FIELD(TimerBar) FIELD(Label2) FIELD(winOption) FIELD(Postion2)
    FIELD(Postion1) FIELD(Label3) FIELD(LabelInt)
#undef FIELD
    return nullptr;
}

TNotifyEvent Toption::FindHandler(const std::string& name) {
#define HANDLER(h) \
    if (name == #h) return [this] { h(); };
    HANDLER(AlphaBarChange) HANDLER(TimerBarChange) HANDLER(FormCreate) HANDLER(Postion1Click)
    HANDLER(Postion2Click)
#undef HANDLER
    return nullptr;
}

void Toption::FormCreate() {
    TIniFile ini(TForm1::IniPath());
    OptionWindowPlacement p = ReadOptionWindowPlacement(ini);
    SetTop(p.top);
    SetLeft(p.left);
    SetWidth(LayoutToPixels(p.width));
    SetHeight(LayoutToPixels(p.height));
    BringOnScreen();
}

void Toption::AlphaBarChange() { Form1->ApplyOpacity(AlphaBar.Position()); }

void Toption::TimerBarChange() {
    Form1->SetSlideInterval(TimerBar.Position());
    LabelInt.SetCaption(IntervalCaption(TimerBar.Position()));
}

void Toption::Postion1Click() { Form1->SetSizePolicy(kKeepHeight); }
void Toption::Postion2Click() { Form1->SetSizePolicy(kKeepWidth); }
