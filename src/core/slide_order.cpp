#include "core/slide_order.h"

#include <algorithm>
#include <numeric>

#include "core/slideshow.h"

namespace lf {

SlideOrder::SlideOrder(std::uint32_t seed) : rng_(seed) {}

void SlideOrder::SetRandom(bool on) {
    ++revision_;
    random_ = on;
    pass_.clear();
    passCount_ = 0;
}

int SlideOrder::Next(int current, int count) {
    ++revision_;
    while (at_ < history_.size()) {
        int index = history_[at_++];
        if (index < count) return index;
    }
    int next = random_ ? TakeFromPass(current, count) : AdvanceIndex(current, count);
    Remember(next);
    return next;
}

int SlideOrder::PeekNext(int current, int count) const { return PeekNextGroup(current, count, 1).front(); }

std::vector<int> SlideOrder::NextGroup(int current, int count, int size) {
    std::vector<int> group;
    for (int i = 0; i < std::max(size, 1); ++i) {
        // Enough entries for a group without repeats: a new pass keeps the
        // group's own entries away from its first draws.
        if (count >= 2 * size) {
            avoid_ = group;
            drawsLeft_ = static_cast<std::size_t>(size - i);
        }
        current = Next(current, count);
        group.push_back(current);
    }
    avoid_.clear();
    return group;
}

std::vector<int> SlideOrder::PeekNextGroup(int current, int count, int size) const {
    // Next's road without its changes: asked at every step of lists of a
    // million entries, a look must not copy the pass.
    size = std::max(size, 1);
    std::vector<int> group;
    std::size_t k = at_, taken = 0;
    int last = current;
    while (static_cast<int>(group.size()) < size) {
        while (k < history_.size() && history_[k] >= count) ++k;
        if (k < history_.size()) last = history_[k++];
        else if (!random_) last = AdvanceIndex(last, count);
        else if (count == passCount_ && taken < pass_.size()) last = pass_[pass_.size() - 1 - taken++];
        else break;
        group.push_back(last);
    }
    if (static_cast<int>(group.size()) == size) return group;
    // A new pass: what its shuffle draws, so a copy takes the step; once for
    // what the order is now, as that costs the whole list.
    if (!newPassPeek_ || newPassPeek_->revision != revision_ || newPassPeek_->current != current ||
        newPassPeek_->count != count || static_cast<int>(newPassPeek_->group.size()) != size) {
        SlideOrder copy(*this);
        newPassPeek_ = NewPassPeek{revision_, current, count, copy.NextGroup(current, count, size)};
    }
    return newPassPeek_->group;
}

std::vector<int> SlideOrder::PreviousGroup(int current, int count, int size) {
    size = std::max(size, 1);
    // Back to the last entry of the group before, then on back to its
    // first, and forward through the history again to its last.
    for (int i = 0; i < size; ++i) current = Previous(current, count);
    std::vector<int> group{current};
    int first = current;
    for (int i = 1; i < size; ++i) {
        first = Previous(first, count);
        group.insert(group.begin(), first);
    }
    for (int i = 1; i < size; ++i) Next(group[static_cast<std::size_t>(i - 1)], count);
    return group;
}

int SlideOrder::Previous(int current, int count) {
    ++revision_;
    if (at_ >= 2 && history_[at_ - 2] < count) {
        --at_;
        return history_[at_ - 1];
    }
    int before = current > 0 && current < count ? current - 1 : count - 1;
    // In front of the history, so that forward steps come back to where this began.
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(at_ > 0 ? at_ - 1 : 0));
    history_.push_front(before);
    at_ = 1;
    if (history_.size() > kHistory) history_.pop_back();
    return before;
}

void SlideOrder::Remember(int index) {
    history_.push_back(index);
    if (history_.size() > kHistory) history_.pop_front();
    at_ = history_.size();
}

void SlideOrder::Removed(int index) {
    ++revision_;
    Rewrite([index](int i) { return i < index ? i : i == index ? -1 : i - 1; });
    if (passCount_ > 0) --passCount_;
}

void SlideOrder::Added(int first, int count) {
    ++revision_;
    if (passCount_ == 0) return;
    // Under way, the pass takes them into its unshown part; a finished one
    // leaves them to the next.
    if (!pass_.empty())
        for (int index = first; index < count; ++index) JoinPass(index);
    passCount_ = count;
}

void SlideOrder::Remap(const std::vector<int>& oldToNew, int count) {
    ++revision_;
    Rewrite([&oldToNew](int i) {
        return i >= 0 && i < static_cast<int>(oldToNew.size()) ? oldToNew[static_cast<std::size_t>(i)] : -1;
    });
    if (passCount_ == 0) return;
    if (!pass_.empty()) {
        std::vector<bool> known(static_cast<std::size_t>(std::max(count, 0)));
        for (int to : oldToNew)
            if (to >= 0 && to < count) known[static_cast<std::size_t>(to)] = true;
        for (int index = 0; index < count; ++index)
            if (!known[static_cast<std::size_t>(index)]) JoinPass(index);
    }
    passCount_ = count;
}

template <class Map>
void SlideOrder::Rewrite(Map map) {
    std::deque<int> history;
    std::size_t at = 0;
    for (std::size_t k = 0; k < history_.size(); ++k) {
        int to = map(history_[k]);
        if (to < 0) continue;
        history.push_back(to);
        if (k < at_) ++at;
    }
    history_.swap(history);
    at_ = at;
    std::vector<int> pass;
    for (int index : pass_)
        if (int to = map(index); to >= 0) pass.push_back(to);
    pass_.swap(pass);
}

void SlideOrder::JoinPass(int index) {
    auto at = static_cast<std::ptrdiff_t>(RandomBelow(static_cast<int>(pass_.size()) + 1));
    pass_.insert(pass_.begin() + at, index);
}

int SlideOrder::TakeFromPass(int current, int count) {
    if (count != passCount_ || pass_.empty()) StartPass(current, count);
    int next = pass_.back();
    pass_.pop_back();
    return next;
}

void SlideOrder::StartPass(int current, int count) {
    pass_.resize(static_cast<std::size_t>(count));
    std::iota(pass_.begin(), pass_.end(), 0);
    std::shuffle(pass_.begin(), pass_.end(), rng_);
    passCount_ = count;
    // A pass never begins with the photo the last one ended on.
    if (count > 1 && pass_.back() == current)
        std::swap(pass_.back(), pass_[static_cast<std::size_t>(RandomBelow(count - 1))]);
    // Nor with an entry of the group being drawn: those go behind the draws
    // the group still takes.
    const std::size_t front = std::min(drawsLeft_, pass_.size());
    if (avoid_.empty() || static_cast<std::size_t>(count) < avoid_.size() + 2 * front) return;
    auto avoided = [this](int index) {
        return std::find(avoid_.begin(), avoid_.end(), index) != avoid_.end();
    };
    const std::size_t n = pass_.size();
    for (std::size_t k = 0; k < front; ++k) {
        std::size_t at = n - 1 - k;
        if (!avoided(pass_[at])) continue;
        for (std::size_t j = 0; j < n - front; ++j)
            if (!avoided(pass_[j]) && pass_[j] != current) {
                std::swap(pass_[at], pass_[j]);
                break;
            }
    }
}

int SlideOrder::RandomBelow(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

SlideOrder::Pass SlideOrder::SavedPass() const {
    Pass saved;
    if (!random_ || passCount_ == 0 || pass_.empty()) return saved;
    saved.count = passCount_;
    saved.unshown.assign(static_cast<std::size_t>(passCount_), false);
    for (int index : pass_) saved.unshown[static_cast<std::size_t>(index)] = true;
    return saved;
}

void SlideOrder::RestorePass(const Pass& pass, int count) {
    ++revision_;
    if (!random_ || pass.count != count || count <= 0 ||
        pass.unshown.size() != static_cast<std::size_t>(count))
        return;
    pass_.clear();
    for (int index = 0; index < count; ++index)
        if (pass.unshown[static_cast<std::size_t>(index)]) pass_.push_back(index);
    std::shuffle(pass_.begin(), pass_.end(), rng_);
    passCount_ = pass_.empty() ? 0 : count;
}

namespace {
const char kHex[] = "0123456789abcdef";
}

// Four entries a hex digit, the first in the lowest bit.
std::string EncodeEntrySet(const std::vector<bool>& set) {
    std::string text;
    text.reserve((set.size() + 3) / 4);
    for (std::size_t i = 0; i < set.size(); i += 4) {
        int digit = 0;
        for (std::size_t bit = 0; bit < 4 && i + bit < set.size(); ++bit)
            if (set[i + bit]) digit |= 1 << bit;
        text += kHex[digit];
    }
    return text;
}

std::vector<bool> DecodeEntrySet(const std::string& text, int count) {
    if (count <= 0 || text.size() != (static_cast<std::size_t>(count) + 3) / 4) return {};
    std::vector<bool> set(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < set.size(); ++i) {
        char c = text[i / 4];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return {};
        set[i] = (digit >> (i % 4)) & 1;
    }
    return set;
}

// 64-bit FNV-1a, in hex.
std::string ListFingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<std::size_t>(i)] = kHex[hash & 15];
    return out;
}

}  // namespace lf
