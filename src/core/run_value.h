#pragma once
// What the program's value under the per-user Run key means: the command
// Windows starts at sign-in. Texts are UTF-16 code units in a std::wstring,
// as the registry keeps them, so a path outside the code page stays whole.
#include <string>

namespace lf {

// The name of the program's value under the Run key.
constexpr wchar_t kRunValueName[] = L"Lumiframe";

// The command that starts exe: its full path in quotes, so that a path with
// spaces is not read as a shorter program and its arguments.
std::wstring RunCommandFor(const std::wstring& exePath);

// The program a Run command starts: the quoted part when it begins with a
// quote (arguments after it are the program's), else the whole command;
// blanks around it dropped.
std::wstring RunCommandProgram(const std::wstring& command);

// Paths compared as Windows compares file names: each unit as FoldPathChar
// gives it, the same fold the list's paths go through.
bool SameFileName(const std::wstring& a, const std::wstring& b);

// True when a Run value's command starts exePath.
bool RunValueNamesExe(const std::wstring& command, const std::wstring& exePath);

}  // namespace lf
