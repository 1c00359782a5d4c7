#pragma once
// Which entry a step shows: the list's order or random passes, and the
// history of the entries shown that a step back walks.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lf {

class SlideOrder {
public:
    // Steps back reach at least this far.
    static constexpr std::size_t kHistory = 1024;

    explicit SlideOrder(std::uint32_t seed);

    bool Random() const { return random_; }
    // Turning random order on starts a new pass; off, the list's order goes on
    // after the entry shown last.
    void SetRandom(bool on);

    // The entry a forward step shows, for a list of count > 0 entries whose
    // entry shown last is current: the history forward first, then the next
    // new one (index order with wrap, or the pass).
    int Next(int current, int count);
    // What Next would answer now, consuming nothing: the same entry, the
    // same pass and the same random draws.
    int PeekNext(int current, int count) const;

    // One step of `size` entries, one a monitor: the entries `size` forward
    // steps give, each going on from the one before (current is the last
    // entry of the group shown). A random pass that ends inside a group
    // starts the next one without the group's entries, where the list has
    // entries enough. History and passes count the entries one by one, so a
    // step back and forward again gives the same groups.
    std::vector<int> NextGroup(int current, int count, int size);
    std::vector<int> PeekNextGroup(int current, int count, int size) const;
    // The group before the one shown (whose last entry is current).
    std::vector<int> PreviousGroup(int current, int count, int size);

    // The entry shown before the current one; with nothing to go back to,
    // the entry before current in list order, wrapping.
    int Previous(int current, int count);

    // The list lost the entry at index: it leaves the history and the pass,
    // and the later ones move up.
    void Removed(int index);
    // Entries from first up to count - 1 were added at the end.
    void Added(int first, int count);
    // The list was rewritten: old entry i is now at oldToNew[i], or -1 when it
    // went; any index of the new count no old entry maps to is new.
    void Remap(const std::vector<int>& oldToNew, int count);

    // What a restart needs to go on with the pass: the unshown entries of a
    // list of count entries. Empty (count 0) when no pass is under way.
    struct Pass {
        int count = 0;
        std::vector<bool> unshown;
    };
    Pass SavedPass() const;
    // Takes up a saved pass; one that does not fit the list is dropped.
    void RestorePass(const Pass& pass, int count);

    // Counts every change that may change what Next answers (a step, the
    // list, the random mode), so a step prepared ahead can tell it is stale.
    std::uint64_t Revision() const { return revision_; }

private:
    int TakeFromPass(int current, int count);
    void StartPass(int current, int count);
    void JoinPass(int index);
    void Remember(int index);
    int RandomBelow(int n);
    // Every index of the history and the pass through map; -1 drops it.
    template <class Map>
    void Rewrite(Map map);

    std::mt19937 rng_;
    bool random_ = false;
    std::deque<int> history_;
    std::size_t at_ = 0;      // entries up to and including the current one
    std::vector<int> pass_;   // the pass's unshown entries; the next is at the back
    int passCount_ = 0;       // the list's count the pass is over
    std::uint64_t revision_ = 0;
    std::vector<int> avoid_;  // a group's entries so far, kept off a new pass's front
    std::size_t drawsLeft_ = 0;  // of that group, this one included
    // A look's answer where a new pass begins, for the revision it was asked
    // at.
    struct NewPassPeek {
        std::uint64_t revision;
        int current, count;
        std::vector<int> group;
    };
    mutable std::optional<NewPassPeek> newPassPeek_;
};

// Unshown entries as text for the settings file, and back; bad text gives an
// empty set of the wrong size, which RestorePass drops.
std::string EncodeEntrySet(const std::vector<bool>& set);
std::vector<bool> DecodeEntrySet(const std::string& text, int count);

// A fingerprint of the list's text, so a restart can tell a list changed
// while the program was not running.
std::string ListFingerprint(const std::string& text);

}  // namespace lf
