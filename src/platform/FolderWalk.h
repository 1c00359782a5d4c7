#pragma once
// The walk of folders for photos, a slice at a time, so that the GUI thread
// can handle its messages between slices.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "core/sort_steps.h"
#include "platform/win32.h"

namespace lf {

class PhotoSearch {
public:
    // A photo is a file whose name ends with one of the extensions ("jpg",
    // without the dot).
    explicit PhotoSearch(std::vector<std::string> extensions);
    ~PhotoSearch();
    PhotoSearch(const PhotoSearch&) = delete;
    PhotoSearch& operator=(const PhotoSearch&) = delete;

    // A folder to walk, or a file to take if it is a photo; taken up after
    // those added before it, also while the search runs.
    void Add(const std::wstring& path);

    // Walks for about ms milliseconds; false once everything added is done.
    // A folder is walked in path order, its subfolders included; hidden and
    // system files and folders, and folders that are reparse points
    // (junctions, links: they may lead back up), are passed over.
    bool Work(DWORD ms);

    // The photos found so far, as the list holds them: in the system's code
    // page, by the short name where the long one has a character outside it.
    const std::vector<std::string>& Found() const { return found_; }
    // Photos passed over: no name of theirs fits the system's code page.
    int Unnamed() const { return unnamed_; }

private:
    struct Entry {
        std::wstring name;
        std::u16string key;  // the order of the walk
        bool folder;
    };
    struct Folder {
        std::wstring path;  // ending with '\'
        HANDLE find = INVALID_HANDLE_VALUE;
        bool listed = false;
        std::vector<Entry> entries;
        SortSteps<Entry> sort;  // of entries, once listed
        std::size_t next = 0;
    };
    void Open(const std::wstring& path);
    void ReadSome(Folder& folder, int count);
    void Take(const std::wstring& path);

    std::vector<std::string> extensions_;
    std::deque<std::wstring> pending_;
    std::vector<Folder> open_;  // the folder being walked, innermost last
    std::vector<std::string> found_;
    int unnamed_ = 0;
};

// The path of a file in the system's code page, by its short name where the
// long one does not fit; empty when neither fits.
std::string ListPathOf(const std::wstring& path);

// The key by which two list entries name the same file: PathKey of the full
// path. Empty for an entry that is no path.
std::u16string FullPathKey(const std::string& entry);

}  // namespace lf
