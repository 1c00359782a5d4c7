#pragma once
// Byte-wise helpers for CP932 (Shift-JIS) text. A trail byte may be 0x5C ('\')
// or 0x7C ('|'), so every search walks the string from its start, character
// by character; scanning backwards would mistake a trail byte for a delimiter.
#include <cstddef>
#include <string>

namespace lf {

// True for the bytes that start a two-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char c);

// Byte length of the character starting at s[i]: 2 for a lead byte with a
// trail byte behind it, else 1 (a lead byte at the very end counts as one).
std::size_t CharLength(const std::string& s, std::size_t i);

// Byte index of the last single-byte character of s found in delims, or npos.
std::size_t LastDelimiter(const std::string& s, const char* delims);

// True when the last character of s is the single byte c.
bool EndsWithChar(const std::string& s, char c);

// At most max bytes of s, never ending in the first half of a two-byte
// character. A string that already fits is returned unchanged.
std::string CutBytes(const std::string& s, std::size_t max);

// Replaces the extension of the file-name part of path (what follows its last
// '.', after the last '\', '/' or ':'); ext includes the dot. A name without
// an extension gets ext appended.
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// The extension of the file-name part of path without its dot, in ASCII
// lower case; empty when the name has none.
std::string ExtensionLower(const std::string& path);

}  // namespace lf
