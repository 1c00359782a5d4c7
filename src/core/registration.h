#pragma once
// Registering many photos at once (a folder, a drop): which files count as
// photos, which of them join the list, and what the box at the end says.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lf {

// True when the file name (UTF-16) ends with a dot and one of the extensions
// (lower case, without the dot), compared without regard to case.
bool HasExtension(const std::u16string& name, const std::vector<std::string>& extensions);

struct Appended {
    int added = 0;
    int already = 0;  // in the list before, or found twice
};

using KeyOf = std::function<std::u16string(const std::string&)>;

// Appends each path of found to the list text, one a line with CR LF, unless
// its key is the key of an entry already there or of one appended before it.
// keyOf gives a path's key (PathKey of its full form); an entry whose key is
// empty (no path at all) never matches. A last line without its break gets
// one first, so the new entries start lines of their own.
Appended AppendNew(std::string& text, const std::vector<std::string>& found, const KeyOf& keyOf);

// AppendNew a slice at a time: a key may cost a system call, and a big list
// or a big find has too many of them for one go. Only the found paths' keys
// are kept, so a drop on a long list costs no set of the list's keys.
class NewEntries {
public:
    NewEntries(std::string list, KeyOf keyOf);

    // Works out up to count more keys: of found (which may have grown since
    // the last call), then of the list's entries. False once all are known.
    bool Work(const std::vector<std::string>& found, int count);

    // The list the keys are for.
    const std::string& List() const { return list_; }
    // The list changed while the keys were worked out: its entries are keyed
    // again; the found paths' keys stand.
    void Restart(std::string list);

    // Once Work said false for this found: appends to List() what AppendNew
    // would, and gives the list.
    Appended Append(const std::vector<std::string>& found);
    std::string TakeList() { return std::move(list_); }

private:
    void ListAgain();

    std::string list_;
    KeyOf keyOf_;
    std::vector<std::u16string> foundKeys_;
    // Each found key, and whether an entry of the list has it.
    std::unordered_map<std::u16string, bool> inList_;
    std::size_t listAt_ = 0;  // where the next entry to key begins
};

// The box at the end: how many were registered and how many were in the list
// already; and how many could not be, where their path has a character the
// list cannot hold.
std::string RegistrationSummary(const Appended& result, int unnamed);

}  // namespace lf
