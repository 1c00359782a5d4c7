#pragma once
// The per-user Run key, HKCU\Software\Microsoft\Windows\CurrentVersion\Run,
// whose values are the commands Windows starts at this user's sign-in. The
// one place the program writes to the registry.
#include <optional>
#include <string>

namespace lf {

// The command the value holds, environment strings expanded for an
// expandable one; none when the value is not there, cannot be read or holds
// no text.
std::optional<std::wstring> ReadRunValue(const wchar_t* name);

// Writes the value (made or replaced). Fails with the error shown.
void WriteRunValue(const wchar_t* name, const std::wstring& command);

// Removes the value; one that is not there is no error. Fails with the
// error shown.
void DeleteRunValue(const wchar_t* name);

}  // namespace lf
