#pragma once
// The popup menu: items keep caption, check mark and visibility; the native
// menu is built from them each time it opens.
#include <string>
#include <vector>

#include "platform/Forms.h"

namespace lf {

class TMenuItem : public TComponent {
public:
    const char* ClassName() const override { return "TMenuItem"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void AddChild(TComponent& child) override;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // One of a group of choices: its mark is a dot.
    bool RadioItem() const { return radio_; }
    const std::string& Caption() const { return caption_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }

    TNotifyEvent OnClick;

private:
    std::string caption_;
    bool checked_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool radio_ = false;
    std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TContextMenu {
public:
    const char* ClassName() const override { return "TPopupMenu"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;
    void AddChild(TComponent& child) override;

    bool AutoPopup() const override { return autoPopup_; }
    void Popup(int x, int y) override;

    // Runs as the menu opens, before its items are read: marks that follow
    // something outside the program are set here.
    TNotifyEvent OnPopup;

private:
    std::vector<TMenuItem*> items_;
    bool autoPopup_ = true;
};

}  // namespace lf
