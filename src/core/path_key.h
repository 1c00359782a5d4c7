#pragma once
// Paths compared as Windows compares them: a full path, then the letters of
// each case taken as one. Keys are UTF-16, so a path in any code page folds
// the same way.
#include <string>
#include <unordered_set>

namespace lf {

// The key of a full path: '/' read as '\', no separator at the end (except
// after a drive, "C:\"), and every letter an ANSI code page can hold in its
// upper case (Latin with its accents, Greek, Cyrillic, the full-width Latin
// letters and the Roman numerals of Shift-JIS), as NTFS's case table has them.
// Characters outside those are compared as they are.
std::u16string PathKey(std::u16string fullPath);

// One character in upper case, by the same table.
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
