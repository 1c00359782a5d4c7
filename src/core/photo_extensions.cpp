#include "core/photo_extensions.h"

#include <algorithm>

namespace lf {

namespace {

bool Sound(const std::string& ext) {
    if (ext.empty()) return false;
    return std::all_of(ext.begin(), ext.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

void Add(std::vector<std::string>& to, std::string ext) {
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!Sound(ext) || std::find(to.begin(), to.end(), ext) != to.end()) return;
    to.push_back(std::move(ext));
}

}  // namespace

std::vector<std::string> OwnPhotoExtensions() { return {"jpg", "jpeg", "bmp"}; }

std::vector<std::string> MergePhotoExtensions(const std::vector<std::string>& decoderLists) {
    std::vector<std::string> all = OwnPhotoExtensions();
    for (const std::string& list : decoderLists) {
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find_first_of(",;", start);
            if (end == std::string::npos) end = list.size();
            std::string ext = list.substr(start, end - start);
            const std::size_t first = ext.find_first_not_of(" \t");
            const std::size_t last = ext.find_last_not_of(" \t");
            ext = first == std::string::npos ? std::string() : ext.substr(first, last - first + 1);
            if (!ext.empty() && ext[0] == '*') ext.erase(0, 1);
            if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
            Add(all, ext);
            start = end + 1;
        }
    }
    return all;
}

std::string AllPhotosFilter(const std::vector<std::string>& extensions) {
    std::string patterns;
    for (const std::string& ext : extensions) patterns += (patterns.empty() ? "*." : ";*.") + ext;
    return "すべての画像ファイル|" + patterns;
}

}  // namespace lf
