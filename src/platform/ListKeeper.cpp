#include "platform/ListKeeper.h"

#include "core/photo_list.h"
#include "platform/ListFile.h"
#include "platform/file_io.h"

namespace lf {

// A list file that is there but cannot be read (an editor holds it) is not
// a missing one: its load fails here, and the write reads it again first.
std::optional<std::string> ListKeeper::Read() {
    if (ProbeRead(path_) == ReadAccess::Absent) return std::nullopt;
    state_ = State::Unread;
    ListFileText file = ReadListFile(path_);
    // Names it holds that our list cannot, or a write that did not end: the
    // file stays as it is.
    state_ = file.torn              ? State::LeftAlone
             : file.unspellable > 0 ? State::KeepsNames
                                    : State::Ours;
    return std::move(file.text);
}

void ListKeeper::RaiseIfKept() const {
    if (state_ == State::KeepsNames || state_ == State::LeftAlone) RaiseCannotOpen(path_);
}

void ListKeeper::Added(std::string entries) {
    if (state_ != State::KeepsNames) return;
    if (entries.compare(0, 2, "\r\n") == 0) entries.erase(0, 2);
    added_ += entries;
}

std::optional<std::string> ListKeeper::Write(const std::string& list) {
    if (state_ == State::LeftAlone) return std::nullopt;
    // Gone since (removed, renamed), a file has nothing to keep.
    const bool there = ProbeRead(path_) != ReadAccess::Absent;
    if (state_ == State::KeepsNames && there) {
        if (!added_.empty()) AppendToListFile(path_, added_);
        added_.clear();
        return std::nullopt;
    }
    // The entries of a file that could not be read at the start stay, ahead
    // of what was registered since; while it still cannot be read, the write
    // fails with the load's error.
    if (state_ == State::Unread && there) {
        ListFileText file = ReadListFile(path_);
        if (file.torn) RaiseCannotOpen(path_);
        if (file.unspellable > 0) {
            AppendToListFile(path_, list);
            state_ = State::KeepsNames;
            return std::nullopt;
        }
        std::string joined = JoinUnreadList(file.text, list);
        WriteWholeFile(path_, joined);
        state_ = State::Ours;
        return joined;
    }
    WriteWholeFile(path_, list);
    state_ = State::Ours;
    return std::nullopt;
}

}  // namespace lf
