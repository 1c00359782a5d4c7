#include "core/registration.h"

#include <limits>
#include <unordered_set>
#include <utility>

#include "core/cp932.h"
#include "core/path_key.h"
#include "core/photo_list.h"

namespace lf {

bool HasExtension(const std::u16string& name, const std::vector<std::string>& extensions) {
    for (const std::string& ext : extensions) {
        if (ext.size() + 1 >= name.size()) continue;  // a name needs something before its dot
        std::size_t at = name.size() - ext.size();
        bool same = name[at - 1] == u'.';
        for (std::size_t i = 0; i < ext.size() && same; ++i) {
            char16_t c = name[at + i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            same = c == static_cast<unsigned char>(ext[i]);
        }
        if (same) return true;
    }
    return false;
}

Appended AppendNew(std::string& text, const std::vector<std::string>& found, const KeyOf& keyOf) {
    NewEntries entries(std::move(text), keyOf);
    while (entries.Work(found, std::numeric_limits<int>::max())) {
    }
    Appended result = entries.Append(found);
    text = entries.TakeList();
    return result;
}

NewEntries::NewEntries(std::string list, KeyOf keyOf) : list_(std::move(list)), keyOf_(std::move(keyOf)) {}

void NewEntries::Restart(std::string list) {
    list_ = std::move(list);
    ListAgain();
}

void NewEntries::ListAgain() {
    listAt_ = 0;
    for (auto& key : inList_) key.second = false;
}

bool NewEntries::Work(const std::vector<std::string>& found, int count) {
    if (foundKeys_.size() < found.size() && listAt_ > 0) ListAgain();  // new keys to look for
    for (; count > 0 && foundKeys_.size() < found.size(); --count) {
        std::u16string key = keyOf_(found[foundKeys_.size()]);
        if (!key.empty()) inList_.emplace(key, false);
        foundKeys_.push_back(std::move(key));
    }
    if (foundKeys_.size() < found.size()) return true;
    if (inList_.empty()) listAt_ = list_.size();  // nothing the list could hold
    for (; count > 0 && listAt_ < list_.size(); --count) {
        std::size_t brk = list_.find("\r\n", listAt_);
        if (brk == std::string::npos) brk = list_.size();
        // Read as LineAt reads it.
        std::string entry = CutBytes(list_.substr(listAt_, brk - listAt_), kMaxLineBytes);
        listAt_ = brk + 2;
        auto it = inList_.find(keyOf_(entry));
        if (it != inList_.end()) it->second = true;
    }
    return listAt_ < list_.size();
}

Appended NewEntries::Append(const std::vector<std::string>& found) {
    Appended result;
    std::unordered_set<std::u16string> taken;
    std::string added;
    for (std::size_t i = 0; i < found.size() && i < foundKeys_.size(); ++i) {
        const std::u16string& key = foundKeys_[i];
        if (key.empty() || (!inList_[key] && taken.insert(key).second)) {
            added += found[i] + "\r\n";
            ++result.added;
        } else {
            ++result.already;
        }
    }
    if (!added.empty()) {
        EndLastLine(list_);
        list_ += added;
    }
    return result;
}

std::string RegistrationSummary(const Appended& result, int unnamed) {
    std::string text = result.added > 0
                           ? std::to_string(result.added) + " 件の画像を登録しました。"
                           : std::string("新しく登録する画像はありませんでした。");
    if (result.already > 0) text += "（" + std::to_string(result.already) + " 件は登録済みです）";
    if (unnamed > 0)
        text += "\r\nファイル名にこのシステムで扱えない文字があるため、" + std::to_string(unnamed) +
                " 件は登録できませんでした。";
    return text;
}

}  // namespace lf
