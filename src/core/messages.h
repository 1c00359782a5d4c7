#pragma once
// Texts of the program's fixed boxes.
#include <exception>
#include <string>

#include "core/text.h"

namespace lf {

// The one configuration value for the author's homepage: shown in the version
// box and opened from it.
constexpr char kHomepage[] = "https://lumiframe.example.org/";

// Text of the standard error box: message, with "." added when its last
// character sorts after "." (for a two-byte character, its lead byte).
std::string ErrorBoxText(const std::string& message);
// The same for a message joined from parts: the "." follows its last part.
Text ErrorBoxText(const Text& message);
inline std::string ErrorBoxText(const char* message) { return ErrorBoxText(std::string(message)); }

// What the standard error box says for an error: its message, or for an
// allocation that failed, that memory is short (the library's own text is
// not for users).
std::string ErrorMessageOf(const std::exception& error);

// The version box: six lines joined by CR LF.
std::string VersionBoxText(const std::string& homepage);

}  // namespace lf
