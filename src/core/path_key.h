#pragma once
// Paths compared as Windows compares them: a full path, then the letters of
// each case taken as one. Keys are UTF-16, so a path in any code page folds
// the same way.
#include <string>
#include <unordered_set>

namespace lf {

// The key of a full path: '/' read as '\', no separator at the end (except
// after a drive, "C:\"), and each character as FoldPathChar gives it.
std::u16string PathKey(std::u16string fullPath);

// One character in upper case as NTFS's case table ($UpCase) has it, which
// is how Windows compares file names: a small letter becomes its one capital,
// never two letters (ß stays), and a letter whose capital is another one's
// (ı, ſ, µ) stays. Covered: Latin with its accents (Latin-1, Extended-A, the
// Vietnamese, pinyin and Romanian letters), Greek, Cyrillic, Armenian,
// Georgian, the full-width Latin letters, circled letters and Roman numerals;
// anything else (polytonic Greek, the rarer Latin letters) is compared as it is.
char16_t FoldPathChar(char16_t c);

// The keys of paths seen so far.
class PathSet {
public:
    // True when the key was not in the set yet; an empty key is never added.
    bool Insert(std::u16string key);
    std::size_t size() const { return keys_.size(); }

private:
    std::unordered_set<std::u16string> keys_;
};

}  // namespace lf
