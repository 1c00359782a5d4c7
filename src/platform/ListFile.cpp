#include "platform/ListFile.h"

#include "core/error.h"
#include "core/photo_list.h"
#include "platform/file_io.h"
#include "platform/win32.h"

namespace lf {

namespace {

// The name in the system's code page; false when some character has none.
bool SpellInCodePage(const wchar_t* s, int n, std::string& out) {
    out.clear();
    if (n == 0) return true;
    // A system on UTF-8 spells everything, and takes no best-fit flag.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    int bytes = WideCharToMultiByte(CP_ACP, flags, s, n, nullptr, 0, nullptr, used);
    if (bytes <= 0 || usedDefault) return false;
    out.assign(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, flags, s, n, &out[0], bytes, nullptr, used);
    return !usedDefault;
}

void AddUnicodeLine(const std::wstring& line, ListFileText& list) {
    std::string spelt;
    if (!SpellInCodePage(line.data(), int(line.size()), spelt)) {
        std::wstring shortName(MAX_PATH, L'\0');
        DWORD n = GetShortPathNameW(line.c_str(), &shortName[0], MAX_PATH);
        if (n == 0 || n >= MAX_PATH || !SpellInCodePage(shortName.data(), int(n), spelt)) {
            ++list.unspellable;
            return;
        }
    }
    list.text += spelt;
    list.text += "\r\n";
}

}  // namespace

ListFileText ReadListFile(const std::string& path) {
    ListFileText list;
    std::string bytes = ReadWholeText(path);
    if (bytes.size() > 1 && bytes[0] == '\0') {
        list.torn = true;
        bytes.erase(0, 1);
    }
    ListEncoding encoding = ListEncodingOf(bytes);
    if (encoding == ListEncoding::Ansi) {
        NormaliseLineBreaksInPlace(bytes);
        list.text = std::move(bytes);
        return list;
    }
    std::u16string units = DecodeUnicodeList(bytes, encoding);
    bytes = std::string();
    std::wstring wide(units.begin(), units.end());
    units = std::u16string();
    // A zero character ends the list, as a zero byte ends an ANSI one.
    std::size_t zero = wide.find(L'\0');
    if (zero != std::wstring::npos) wide.resize(zero);
    std::size_t begin = 0;
    while (begin < wide.size()) {
        std::size_t end = wide.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos) end = wide.size();
        AddUnicodeLine(wide.substr(begin, end - begin), list);
        if (end < wide.size() && wide[end] == L'\r' && end + 1 < wide.size() && wide[end + 1] == L'\n')
            ++end;
        begin = end + 1;
    }
    return list;
}

void AppendToListFile(const std::string& path, const std::string& entries) {
    std::string bytes = ReadWholeText(path);
    if (bytes.size() > 1 && bytes[0] == '\0') Raise(WithPath("ファイル %s は開けません", path));
    ListEncoding encoding = ListEncodingOf(bytes);
    if (encoding == ListEncoding::Ansi) {
        WriteWholeFile(path, JoinUnreadList(bytes, entries));
        return;
    }
    std::wstring wide = Widen(entries, CP_ACP);
    WriteWholeFile(path, AppendUnicodeList(bytes, encoding, std::u16string(wide.begin(), wide.end())));
}

}  // namespace lf
