#pragma once
// A stable merge sort that stops after a given amount of work and goes on
// from there at the next call: sorting the names of a folder of a few hundred
// thousand photos takes longer than the GUI may wait.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace lf {

template <class T>
class SortSteps {
public:
    // Sorts items by less for about work moves of an item; true once they
    // are sorted. Until then every call gets the same items, which nothing
    // else reads or changes meanwhile.
    template <class Less>
    bool Step(std::vector<T>& items, Less less, std::size_t work);

private:
    static constexpr std::size_t kRun = 32;  // sorted by insertion first

    void StartPair(std::size_t n) {
        i_ = lo_;
        j_ = std::min(lo_ + width_, n);
        k_ = lo_;
    }

    bool done_ = false;
    std::vector<T> other_;   // where a pass of merges writes, every other pass
    bool inOther_ = false;   // the runs of this pass are in other_
    std::size_t width_ = 0;  // the length of the sorted runs; 0 before the first pass
    std::size_t lo_ = 0;     // the first item of the run (pair of runs) under way
    std::size_t i_ = 0, j_ = 0, k_ = 0;  // next of the left run, of the right one, of the output
};

template <class T>
template <class Less>
bool SortSteps<T>::Step(std::vector<T>& items, Less less, std::size_t work) {
    if (done_) return true;
    const std::size_t n = items.size();
    auto spend = [&work](std::size_t moves) { work -= std::min(work, moves); };
    if (width_ == 0) {
        for (; lo_ < n; lo_ = std::min(lo_ + kRun, n)) {
            if (work == 0) return false;
            std::size_t hi = std::min(lo_ + kRun, n);
            for (std::size_t a = lo_ + 1; a < hi; ++a) {
                T v = std::move(items[a]);
                std::size_t b = a;
                for (; b > lo_ && less(v, items[b - 1]); --b) items[b] = std::move(items[b - 1]);
                items[b] = std::move(v);
                spend(a - b + 1);
            }
        }
        width_ = kRun;
        lo_ = 0;
        StartPair(n);
        if (width_ < n) other_.resize(n);
    }
    for (; width_ < n; width_ *= 2, inOther_ = !inOther_, lo_ = 0, StartPair(n)) {
        std::vector<T>& from = inOther_ ? other_ : items;
        std::vector<T>& to = inOther_ ? items : other_;
        for (; lo_ < n; lo_ = std::min(lo_ + 2 * width_, n), StartPair(n)) {
            const std::size_t mid = std::min(lo_ + width_, n), hi = std::min(lo_ + 2 * width_, n);
            for (; k_ < hi; ++k_) {
                if (work == 0) return false;
                --work;
                // The left run first among equals: the sort is stable.
                if (j_ < hi && (i_ == mid || less(from[j_], from[i_]))) to[k_] = std::move(from[j_++]);
                else to[k_] = std::move(from[i_++]);
            }
        }
    }
    if (inOther_) items.swap(other_);
    other_ = std::vector<T>();
    done_ = true;
    return true;
}

}  // namespace lf
