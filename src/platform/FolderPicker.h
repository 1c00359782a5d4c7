#pragma once
// The system's folder dialog.
#include <string>

namespace lf {

// The folder the user picks, as a full path in UTF-16 (it may hold characters
// outside the system's code page); empty when the dialog is cancelled. Modal
// for the forms like the open-file dialog. The title is the program's text.
std::wstring PickFolder(const std::string& title);

}  // namespace lf
