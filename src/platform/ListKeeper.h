#pragma once
// The list file beside the exe: read at the start, and at the close written
// as far as what was read of it allows.
#include <optional>
#include <string>

namespace lf {

class ListKeeper {
public:
    explicit ListKeeper(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // Registrations are not kept: the message a registration adds says so.
    bool LeftAlone() const { return state_ == State::LeftAlone; }

    // The file's list; nothing when there is no file. Throws "ファイル %s は
    // 開けません" when it cannot be read.
    std::optional<std::string> Read();
    // After the read: throws "ファイル %s は開けません" when the file holds
    // what the list cannot, and the close keeps it.
    void RaiseIfKept() const;

    // Entries (CR LF breaks) the program appended to the list.
    void Added(std::string entries);

    // Writes the list at the close; returns the list as the file now holds
    // it when that took the entries of a file unread at the start first.
    // Throws the read's and the write's errors.
    std::optional<std::string> Write(const std::string& list);

private:
    // What the close may do with the file.
    enum class State {
        Ours,        // the list is the file: written over it (none there yet, or read whole)
        Unread,      // there but not read at the start: its entries go ahead of the list's
        KeepsNames,  // holds names the list cannot: only what was registered is added
        LeftAlone,   // found cut off: what was read of it is not the list
    };
    std::string path_;
    State state_ = State::Ours;
    std::string added_;  // registered since the start, for a file that keeps its names
};

}  // namespace lf
