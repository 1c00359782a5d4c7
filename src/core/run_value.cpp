#include "core/run_value.h"

namespace lf {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& s) {
    std::size_t first = 0, end = s.size();
    while (first < end && IsBlank(s[first])) ++first;
    while (end > first && IsBlank(s[end - 1])) --end;
    return s.substr(first, end - first);
}

// The upper case of the letters whose case file names ignore on Windows;
// every other unit is itself.
wchar_t Upper(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return static_cast<wchar_t>(c - 0x20);  // à-þ, not ÷
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return static_cast<wchar_t>(c - 0x20);  // α-ω, not ς
    if (c >= 0x0430 && c <= 0x044F) return static_cast<wchar_t>(c - 0x20);                 // а-я
    if (c >= 0x0450 && c <= 0x045F) return static_cast<wchar_t>(c - 0x50);                 // ѐ-џ
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<wchar_t>(c - 0x20);                 // ａ-ｚ
    return c;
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
