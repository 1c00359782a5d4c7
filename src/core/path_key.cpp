#include "core/path_key.h"

namespace lf {

char16_t FoldPathChar(char16_t c) {
    auto in = [c](unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    if (in(u'a', u'z')) return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    // Latin-1: à..þ, except the division sign; ÿ is the one of Latin Extended-A.
    if (in(0xE0, 0xFE) && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of capital and small letter, the capital first,
    // on even code points in two runs and on odd ones in two others.
    if (in(0x100, 0x12F) || in(0x132, 0x137) || in(0x14A, 0x177))
        return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    if (in(0x139, 0x148) || in(0x179, 0x17E)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
    // Greek: α..ω without the final sigma, which folds to Σ as well.
    if (in(0x3B1, 0x3C1) || in(0x3C3, 0x3CB)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (in(0x3AD, 0x3AF)) return static_cast<char16_t>(c - 0x25);
    if (c == 0x3CC) return 0x38C;
    if (in(0x3CD, 0x3CE)) return static_cast<char16_t>(c - 0x3F);
    // Cyrillic: а..я, then ѐ..џ.
    if (in(0x430, 0x44F)) return static_cast<char16_t>(c - 0x20);
    if (in(0x450, 0x45F)) return static_cast<char16_t>(c - 0x50);
    // Small Roman numerals ⅰ..ⅿ.
    if (in(0x2170, 0x217F)) return static_cast<char16_t>(c - 0x10);
    // Full-width ａ..ｚ.
    if (in(0xFF41, 0xFF5A)) return static_cast<char16_t>(c - 0x20);
    return c;
}

std::u16string PathKey(std::u16string path) {
    for (char16_t& c : path) c = c == u'/' ? u'\\' : FoldPathChar(c);
    // "C:\" keeps its separator: without it, it names the drive's current folder.
    while (path.size() > 1 && path.back() == u'\\' && !(path.size() == 3 && path[1] == u':'))
        path.pop_back();
    return path;
}

bool PathSet::Insert(std::u16string key) {
    if (key.empty()) return false;
    return keys_.insert(std::move(key)).second;
}

}  // namespace lf
