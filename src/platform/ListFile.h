#pragma once
// Reading the list file into the memo's text.
#include <string>

namespace lf {

struct ListFileText {
    std::string text;      // CP932 (the system's code page), CR LF breaks
    bool torn = false;     // the last write in place was cut off
    int unspellable = 0;   // names of a Unicode file left out: no code page name, no short name
};

// The file as the list: cut at the first zero byte, breaks made CR LF. A
// file saved as Unicode (a UTF-8 or UTF-16 byte-order mark) is converted to
// the system's code page; a name the code page cannot spell is taken by its
// short (8.3) name, or else left out and counted. A file that begins with
// the zero byte an in-place write puts first is a write that did not end:
// the rest is read, and torn says so.
// Throws "ファイル %s は開けません" when the file cannot be read.
ListFileText ReadListFile(const std::string& path);

// Adds entries (CP932, CR LF breaks) at the end of a list file that is to
// keep what it holds: a Unicode one in its own encoding, an ANSI one as they
// are. Throws "ファイル %s は開けません" when the file cannot be read or is
// found cut off, and the write's own errors.
void AppendToListFile(const std::string& path, const std::string& entries);

}  // namespace lf
