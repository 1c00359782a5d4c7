#pragma once
// Texts of the program's fixed boxes.
#include <exception>
#include <string>

#include "core/text.h"

namespace lf {

// The notes that come with the exe in the release zip. A build that names no
// homepage offers them in the version box instead.
constexpr char kNotesFile[] = "Lumiframe.txt";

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

// The version box: six lines joined by CR LF. Its last two offer the
// homepage, or where the build names none (empty), the notes beside the exe.
std::string VersionBoxText(const std::string& homepage);
// What Yes in the version box opens: the homepage, or without one the notes
// in the folder of exePath.
std::string VersionBoxTarget(const std::string& homepage, const std::string& exePath);

}  // namespace lf
