#pragma once
// Registering many photos at once (a folder, a drop): which files count as
// photos, which of them join the list, and what the box at the end says.
#include <functional>
#include <string>
#include <vector>

namespace lf {

// The extensions a file dialog's filter offers ("画像|*.jpg;*.JPEG|..."), each
// with its dot and in lower case, in the filter's order, each once. Patterns
// with a wildcard after the dot ("*.*") or a character beyond ASCII name no
// extension: the names they are compared with are UTF-16.
std::vector<std::string> FilterExtensions(const std::string& filter);

// True when the file name (UTF-16) ends with one of the extensions, compared
// without regard to case.
bool HasExtension(const std::u16string& name, const std::vector<std::string>& extensions);

struct Appended {
    int added = 0;
    int already = 0;  // in the list before, or found twice
};

// Appends each path of found to the list text, one a line with CR LF, unless
// its key is the key of an entry already there or of one appended before it.
// keyOf gives a path's key (PathKey of its full form); an entry whose key is
// empty (no path at all) never matches. A last line without its break gets
// one first, so the new entries start lines of their own.
Appended AppendNew(std::string& text, const std::vector<std::string>& found,
                   const std::function<std::u16string(const std::string&)>& keyOf);

// The box at the end: how many were registered and how many were in the list
// already; and how many could not be, where their path has a character the
// list cannot hold.
std::string RegistrationSummary(const Appended& result, int unnamed);

}  // namespace lf
