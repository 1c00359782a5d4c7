#pragma once
// This exe's path, and the settings file the program keeps beside it.
#include <string>

namespace lf {

// Through the wide call, so that it stays whole outside the code page.
std::wstring ExePathWide();
// In the code page, as the narrow file calls take it.
std::string ExePath();

// Lumiframe.ini beside the exe; both forms read it.
std::string SettingsFilePath();

}  // namespace lf
