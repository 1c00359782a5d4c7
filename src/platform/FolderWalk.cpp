#include "platform/FolderWalk.h"

#include <algorithm>

#include "core/path_key.h"
#include "core/registration.h"

namespace lf {

namespace {

std::u16string Utf16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

bool IsDots(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// The text in the code page when it comes back unchanged from it: no
// character was lost or replaced by a look-alike.
bool FitsSystemPage(const std::wstring& wide, std::string& out) {
    if (wide.empty()) return false;
    std::string bytes = Narrow(wide);
    if (bytes.empty()) return false;
    if (Widen(bytes) != wide) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace

PhotoSearch::PhotoSearch(std::vector<std::string> extensions) : extensions_(std::move(extensions)) {}

PhotoSearch::~PhotoSearch() {
    for (Folder& f : open_)
        if (f.find != INVALID_HANDLE_VALUE) FindClose(f.find);
}

void PhotoSearch::Add(const std::wstring& path) { pending_.push_back(path); }

void PhotoSearch::Open(const std::wstring& path) {
    Folder f;
    f.path = path;
    if (f.path.empty() || (f.path.back() != L'\\' && f.path.back() != L'/')) f.path += L'\\';
    open_.push_back(std::move(f));
}

void PhotoSearch::ReadSome(Folder& f, int count) {
    WIN32_FIND_DATAW data;
    bool more;
    if (f.find == INVALID_HANDLE_VALUE) {
        f.find = FindFirstFileW(ReachablePath(f.path + L"*").c_str(), &data);
        more = f.find != INVALID_HANDLE_VALUE;
    } else {
        more = FindNextFileW(f.find, &data) != 0;
    }
    // A folder that cannot be read (no right to it, gone meanwhile) has
    // nothing to give.
    while (more) {
        DWORD a = data.dwFileAttributes;
        bool folder = a & FILE_ATTRIBUTE_DIRECTORY;
        bool skipped = IsDots(data.cFileName) || (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) ||
                       (folder && (a & FILE_ATTRIBUTE_REPARSE_POINT)) ||
                       (!folder && !HasExtension(Utf16(data.cFileName), extensions_));
        if (!skipped) {
            // A folder sorts as its name and a '\', so "a.jpg" comes before the
            // photos of folder "a", as in a sorted list of whole paths.
            std::u16string key = PathKey(Utf16(data.cFileName));
            if (folder) key += u'\\';
            f.entries.push_back({data.cFileName, std::move(key), folder});
        }
        if (--count == 0) return;
        more = FindNextFileW(f.find, &data) != 0;
    }
    if (f.find != INVALID_HANDLE_VALUE) FindClose(f.find);
    f.find = INVALID_HANDLE_VALUE;
    f.listed = true;
}

void PhotoSearch::Take(const std::wstring& path) {
    std::string entry = ListPathOf(path);
    if (entry.empty()) ++unnamed_;
    else found_.push_back(std::move(entry));
}

bool PhotoSearch::Work(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (open_.empty()) {
            if (pending_.empty()) return false;
            std::wstring path = std::move(pending_.front());
            pending_.pop_front();
            // Given by the user: walked or taken whatever its attributes.
            DWORD a = GetFileAttributesW(ReachablePath(path).c_str());
            if (a == INVALID_FILE_ATTRIBUTES) continue;
            if (a & FILE_ATTRIBUTE_DIRECTORY) Open(path);
            else if (HasExtension(Utf16(path), extensions_)) Take(path);
            continue;
        }
        Folder& f = open_.back();
        if (!f.listed) {
            ReadSome(f, 64);
            continue;
        }
        // A huge folder's sort is a slice too.
        if (!f.sort.Step(f.entries, [](const Entry& a, const Entry& b) { return a.key < b.key; }, 4096))
            continue;
        for (int n = 0; n < 64 && f.next < f.entries.size(); ++n) {
            const Entry& e = f.entries[f.next++];
            std::wstring path = f.path + e.name;
            if (e.folder) {
                Open(path);  // f may move now
                break;
            }
            Take(path);
        }
        if (!open_.empty() && open_.back().listed && open_.back().next == open_.back().entries.size())
            open_.pop_back();
    }
    return !open_.empty() || !pending_.empty();
}

std::string ListPathOf(const std::wstring& path) {
    std::string entry;
    if (FitsSystemPage(path, entry)) return entry;
    DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring shortPath(n, L'\0');
    n = GetShortPathNameW(path.c_str(), &shortPath[0], n);
    shortPath.resize(n);
    // A volume without short names gives the long path back.
    if (n > 0 && FitsSystemPage(shortPath, entry)) return entry;
    return {};
}

std::u16string FullPathKey(const std::string& entry) {
    if (entry.empty()) return {};
    std::wstring wide = Widen(entry);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    full.resize(n);
    return PathKey(Utf16(full));
}

}  // namespace lf
