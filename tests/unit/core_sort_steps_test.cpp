#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/sort_steps.h"

namespace {

// Sorted a little at a time, the items come out as a stable sort puts them,
// whatever the size and however small the steps.
TEST(CoreSortSteps, SameOrderAsAStableSort) {
    using Item = std::pair<std::string, int>;  // a key, and where the item was
    auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    std::mt19937 random(7);
    for (std::size_t n : {0, 1, 2, 31, 32, 33, 64, 65, 100, 1000, 4097}) {
        for (std::size_t work : {std::size_t(1), std::size_t(7), std::size_t(100), std::size_t(SIZE_MAX)}) {
            SCOPED_TRACE(std::to_string(n) + " items, steps of " + std::to_string(work));
            std::vector<Item> items;
            // Few keys, so that many are equal.
            for (std::size_t i = 0; i < n; ++i)
                items.emplace_back(std::string(1, char('a' + random() % 5)) + char('a' + random() % 5), int(i));
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            lf::SortSteps<Item> sort;
            std::size_t steps = 1;
            while (!sort.Step(items, byKey, work)) ++steps;
            EXPECT_EQ(items, expected);
            // A step stops when its share is done: beyond one run sorted by insertion, a
            // step of one move merges one item.
            if (work == 1 && n > 32) {
                EXPECT_GE(steps, n);
            }
            EXPECT_TRUE(sort.Step(items, byKey, work));
        }
    }
}

}  // namespace
