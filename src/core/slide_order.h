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
    // PeekNext's answer where a new pass begins, for the revision it was
    // asked at.
    struct NewPassPeek {
        std::uint64_t revision;
        int current, count, answer;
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
