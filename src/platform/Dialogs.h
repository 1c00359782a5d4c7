#pragma once
// Message boxes with the program's own captions and button texts on any
// Windows language, and the open-file dialog.
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/Forms.h"

namespace lf {

enum TMsgDlgType { mtInformation };
enum TMsgDlgButtons { mbYesNo, mbOK };
constexpr int mrOK = 1;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Control ids a reader of the box can rely on.
constexpr int kBoxTextId = 1000;
constexpr int kBoxIconId = 1001;

// Modal, centred on the screen, caption "情報". Yes is the default and Esc
// answers No; in an OK box OK is both. The text is shown from its parts'
// code pages, so it reads the same on any Windows language.
int MessageDlg(const Text& text, TMsgDlgType type, TMsgDlgButtons buttons);

// The standard error box: caption = application title, error icon, OK.
void ShowErrorBox(const Text& message);

class TOpenDialog : public TComponent {
public:
    const char* ClassName() const override { return "TOpenDialog"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;

    // True when the user confirmed a selection; Files() then holds full paths.
    // A selection too long for the name buffer is told in the standard error
    // box and gives false.
    bool Execute();
    const std::vector<std::string>& Files() const { return files_; }
    // "description|*.jpg;*.bmp|...", as the layout gives it.
    const std::string& Filter() const { return filter_; }
    // An entry ("name|patterns") shown before the layout's Filter, and chosen.
    void SetFirstFilter(const std::string& entry) { firstFilter_ = entry; }

private:
    std::string title_;
    std::string filter_;
    std::string firstFilter_;
    bool multiSelect_ = false;
    bool hideReadOnly_ = false;
    bool sizing_ = false;
    std::string fileName_;
    std::vector<std::string> files_;
};

}  // namespace lf
