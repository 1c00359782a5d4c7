#include "platform/Menus.h"

#include "core/error.h"

namespace lf {

namespace {

// Appends the visible items; ids index into `chosen`.
void Build(HMENU menu, const std::vector<TMenuItem*>& items, std::vector<TMenuItem*>& chosen) {
    for (TMenuItem* item : items) {
        if (!item->Visible()) continue;
        if (item->Caption() == "-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!item->Items().empty()) {
            UniqueMenu sub(CreatePopupMenu());
            Build(sub.get(), item->Items(), chosen);
            // Once appended, the submenu goes with the menu that holds it.
            if (AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.get()),
                            WidenProgram(item->Caption()).c_str()))
                sub.release();
        } else {
            chosen.push_back(item);
            UINT flags = MF_STRING | (item->Checked() ? MF_CHECKED : MF_UNCHECKED) |
                         (item->Enabled() ? MF_ENABLED : MF_GRAYED);
            if (!AppendMenuW(menu, flags, chosen.size(), WidenProgram(item->Caption()).c_str())) continue;
            if (item->RadioItem()) {
                MENUITEMINFOW mii{};
                mii.cbSize = sizeof mii;
                mii.fMask = MIIM_FTYPE;
                mii.fType = MFT_STRING | MFT_RADIOCHECK;
                SetMenuItemInfoW(menu, static_cast<UINT>(chosen.size()), FALSE, &mii);
            }
        }
    }
}

}  // namespace

bool TMenuItem::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Caption") caption_ = v.text;
    else if (name == "Checked") checked_ = AsBool(v);
    else if (name == "Visible") visible_ = AsBool(v);
    else if (name == "Enabled") enabled_ = AsBool(v);
    else if (name == "RadioItem") radio_ = AsBool(v);
    else if (name == "OnClick") OnClick = form.BindHandler(v.text);
    else return false;
    return true;
}

void TMenuItem::AddChild(TComponent& child) {
    auto* item = dynamic_cast<TMenuItem*>(&child);
    if (!item) TComponent::AddChild(child);
    items_.push_back(item);
}

bool TPopupMenu::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "AutoPopup") autoPopup_ = AsBool(v);
    else if (name == "OnPopup") OnPopup = form.BindHandler(v.text);
    else if (name == "AutoHotkeys") {
        // Captions are shown as they stand; no access keys are added.
    } else {
        return false;
    }
    return true;
}

void TPopupMenu::AddChild(TComponent& child) {
    auto* item = dynamic_cast<TMenuItem*>(&child);
    if (!item) TComponent::AddChild(child);
    items_.push_back(item);
}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup();
    std::vector<TMenuItem*> chosen;
    UniqueMenu menu(CreatePopupMenu());
    Build(menu.get(), items_, chosen);
    HWND owner = Application->PopupOwner();
    UINT id = static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                               x, y, 0, owner, nullptr));
    // Lets the menu close properly when the user clicks elsewhere next time.
    PostMessageA(owner, WM_NULL, 0, 0);
    menu.reset();
    if (id >= 1 && id <= chosen.size() && chosen[id - 1]->OnClick) chosen[id - 1]->OnClick();
}

}  // namespace lf
