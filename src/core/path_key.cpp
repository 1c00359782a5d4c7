#include "core/path_key.h"

namespace lf {

char16_t FoldPathChar(char16_t c) {
    auto in = [c](unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    // Pairs of capital and small letter side by side, the capital on the even
    // or on the odd code point.
    auto evenCapital = [c] { return (c & 1) ? static_cast<char16_t>(c - 1) : c; };
    auto oddCapital = [c] { return (c & 1) ? c : static_cast<char16_t>(c - 1); };
    if (in(u'a', u'z')) return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    // Latin-1: à..þ, except the division sign; ÿ is the one of Latin Extended-A.
    // µ, ß, ı and ſ have no capital of their own in the table, so stay.
    if (in(0xE0, 0xFE) && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (in(0x100, 0x12F) || in(0x132, 0x137) || in(0x14A, 0x177)) return evenCapital();
    if (in(0x139, 0x148) || in(0x179, 0x17E)) return oddCapital();
    // Of Latin Extended-B: ƒ (1252), Ơ and Ư (1258), the pinyin vowels with
    // their tones (936), then the regular pairs (Romanian ș and ț).
    if (c == 0x192 || c == 0x1A1 || c == 0x1B0) return static_cast<char16_t>(c - 1);
    if (in(0x1CD, 0x1DC)) return oddCapital();
    if (in(0x1DE, 0x1EF) || in(0x1F8, 0x21F) || in(0x222, 0x233)) return evenCapital();
    // Greek: α..ω without the final sigma, which folds to Σ as well.
    if (in(0x3B1, 0x3C1) || in(0x3C3, 0x3CB)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (in(0x3AD, 0x3AF)) return static_cast<char16_t>(c - 0x25);
    if (c == 0x3CC) return 0x38C;
    if (in(0x3CD, 0x3CE)) return static_cast<char16_t>(c - 0x3F);
    // Cyrillic: а..я, ѐ..џ, then the pairs of the letters of other languages (ґ).
    if (in(0x430, 0x44F)) return static_cast<char16_t>(c - 0x20);
    if (in(0x450, 0x45F)) return static_cast<char16_t>(c - 0x50);
    if (in(0x460, 0x481) || in(0x48A, 0x4BF) || in(0x4D0, 0x513)) return evenCapital();
    if (in(0x4C1, 0x4CE)) return oddCapital();
    if (c == 0x4CF) return 0x4C0;
    // Armenian and Georgian.
    if (in(0x561, 0x586)) return static_cast<char16_t>(c - 0x30);
    if (in(0x2D00, 0x2D25)) return static_cast<char16_t>(c - 0x1C60);
    // Latin Extended Additional: the Vietnamese letters, as Unicode names keep them.
    if (in(0x1E00, 0x1E95) || in(0x1EA0, 0x1EF9)) return evenCapital();
    // Small Roman numerals ⅰ..ⅿ and circled ⓐ..ⓩ.
    if (in(0x2170, 0x217F)) return static_cast<char16_t>(c - 0x10);
    if (in(0x24D0, 0x24E9)) return static_cast<char16_t>(c - 0x1A);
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
