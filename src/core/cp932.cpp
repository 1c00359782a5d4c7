#include "core/cp932.h"

#include <cstring>

namespace lf {

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::size_t CharLength(const std::string& s, std::size_t i) {
    if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) return 2;
    return 1;
}

std::size_t LastDelimiter(const std::string& s, const char* delims) {
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        // strchr would also match the terminating zero; a zero byte is never a delimiter.
        if (CharLength(s, i) == 1 && s[i] != '\0' && std::strchr(delims, s[i]) != nullptr) found = i;
    }
    return found;
}

bool EndsWithChar(const std::string& s, char c) {
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
    return last != std::string::npos && CharLength(s, last) == 1 && s[last] == c;
}

std::string CutBytes(const std::string& s, std::size_t max) {
    if (s.size() <= max) return s;
    std::size_t end = 0;
    while (end < s.size()) {
        std::size_t next = end + CharLength(s, end);
        if (next > max) break;
        end = next;
    }
    return s.substr(0, end);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::size_t i = LastDelimiter(path, ".\\/:");
    if (i == std::string::npos || path[i] != '.') return path + ext;
    return path.substr(0, i) + ext;
}

std::string ExtensionLower(const std::string& path) {
    std::size_t i = LastDelimiter(path, ".\\/:");
    if (i == std::string::npos || path[i] != '.') return std::string();
    std::string ext = path.substr(i + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace lf
