#include "core/run_value.h"

#include "core/path_key.h"

namespace lf {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& s) {
    std::size_t first = 0, end = s.size();
    while (first < end && IsBlank(s[first])) ++first;
    while (end > first && IsBlank(s[end - 1])) --end;
    return s.substr(first, end - first);
}

// The registry's units are 16 bits; a wider wchar_t (the host's) past them
// is no letter of the table.
wchar_t Upper(wchar_t c) {
    const unsigned long unit = static_cast<unsigned long>(c);
    return unit > 0xFFFF ? c : static_cast<wchar_t>(FoldPathChar(static_cast<char16_t>(unit)));
}

}  // namespace

std::wstring RunCommandFor(const std::wstring& exePath) { return L"\"" + exePath + L"\""; }

std::wstring RunCommandProgram(const std::wstring& command) {
    std::wstring s = Trimmed(command);
    if (s.empty() || s[0] != L'"') return s;
    std::size_t close = s.find(L'"', 1);
    // An unclosed quote runs to the end, as the system reads a command line.
    return Trimmed(s.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

bool SameFileName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool RunValueNamesExe(const std::wstring& command, const std::wstring& exePath) {
    std::wstring program = RunCommandProgram(command);
    return !program.empty() && SameFileName(program, exePath);
}

}  // namespace lf
