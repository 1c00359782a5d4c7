#include "core/registration.h"

#include <algorithm>

#include "core/cp932.h"
#include "core/path_key.h"
#include "core/photo_list.h"

namespace lf {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The pieces of s between single-byte separators; a trail byte equal to a
// separator is no separator.
std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = CharLength(s, i);
        if (n == 1 && s[i] == separator) parts.emplace_back();
        else parts.back().append(s, i, n);
        i += n;
    }
    return parts;
}

}  // namespace

std::vector<std::string> FilterExtensions(const std::string& filter) {
    std::vector<std::string> out;
    std::vector<std::string> parts = Split(filter, '|');
    // Description, patterns, description, patterns...
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        for (std::string pattern : Split(parts[i], ';')) {
            std::size_t dot = pattern.rfind('.');
            if (dot == std::string::npos || pattern.compare(0, dot, "*") != 0) continue;
            std::string ext = pattern.substr(dot);
            if (ext.size() < 2 || ext.find_first_of("*?") != std::string::npos) continue;
            if (std::any_of(ext.begin(), ext.end(), [](char c) { return c & 0x80; })) continue;
            std::transform(ext.begin(), ext.end(), ext.begin(), LowerAscii);
            if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
        }
    }
    return out;
}

bool HasExtension(const std::u16string& name, const std::vector<std::string>& extensions) {
    for (const std::string& ext : extensions) {
        if (ext.size() >= name.size()) continue;  // a name needs something before its dot
        std::size_t at = name.size() - ext.size();
        bool same = true;
        for (std::size_t i = 0; i < ext.size() && same; ++i) {
            char16_t c = name[at + i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            same = c == static_cast<unsigned char>(ext[i]);
        }
        if (same) return true;
    }
    return false;
}

Appended AppendNew(std::string& text, const std::vector<std::string>& found,
                   const std::function<std::u16string(const std::string&)>& keyOf) {
    PathSet known;
    for (int i = 0, n = LineCount(text); i < n; ++i) known.Insert(keyOf(LineAt(text, i)));
    Appended result;
    std::string added;
    for (const std::string& path : found) {
        std::u16string key = keyOf(path);
        if (key.empty() || known.Insert(std::move(key))) {
            added += path + "\r\n";
            ++result.added;
        } else {
            ++result.already;
        }
    }
    if (!added.empty()) {
        bool broken = text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0;
        if (!text.empty() && broken)
            text += "\r\n";
        text += added;
    }
    return result;
}

std::string RegistrationSummary(const Appended& result, int unnamed) {
    std::string text = result.added > 0
                           ? std::to_string(result.added) + " 件の画像を登録しました。"
                           : std::string("新しく登録する画像はありませんでした。");
    if (result.already > 0) text += "（" + std::to_string(result.already) + " 件は登録済みです）";
    if (unnamed > 0)
        text += "\r\nファイル名にこのシステムで扱えない文字があるため、" + std::to_string(unnamed) +
                " 件は登録できませんでした。";
    return text;
}

}  // namespace lf
