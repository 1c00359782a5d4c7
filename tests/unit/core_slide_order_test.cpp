#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/slide_order.h"

namespace {

using lf::SlideOrder;

// Steps forward n times from current, as the form does: each step's entry
// becomes the current one.
std::vector<int> Forward(SlideOrder& order, int& current, int count, int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(current = order.Next(current, count));
    return shown;
}

std::vector<int> Back(SlideOrder& order, int& current, int count, int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(current = order.Previous(current, count));
    return shown;
}

TEST(CoreSlideOrder, ListOrderIsTheStepsOfOld) {
    SlideOrder order(1);
    int current = 3;  // "Last" = 4 at the start
    EXPECT_EQ(Forward(order, current, 5, 4), (std::vector<int>{4, 0, 1, 2}));
    current = 7;  // the list shrank under it
    EXPECT_EQ(Forward(order, current, 5, 1), (std::vector<int>{0}));
}

TEST(CoreSlideOrder, BackWalksTheShownInReverseThenForwardAgain) {
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "list order");
        SlideOrder order(7);
        order.SetRandom(random);
        int current = -1;
        std::vector<int> shown = Forward(order, current, 50, 30);
        std::vector<int> back = Back(order, current, 50, 29);
        EXPECT_EQ(back, std::vector<int>(shown.rbegin() + 1, shown.rend()));
        // Forward again: the same photos, then new ones.
        std::vector<int> again = Forward(order, current, 50, 29);
        EXPECT_EQ(again, std::vector<int>(shown.begin() + 1, shown.end()));
        int next = order.Next(current, 50);
        if (random) EXPECT_EQ(std::count(shown.begin(), shown.end(), next), 0) << "a repeat in the pass";
        else EXPECT_EQ(next, (shown.back() + 1) % 50);
    }
}

TEST(CoreSlideOrder, BackWithNothingBeforeIsTheListsPrevious) {
    struct Row { int current, count, expected; };
    const Row rows[] = {{3, 5, 2}, {0, 5, 4}, {-1, 5, 4}, {9, 5, 4}, {0, 1, 0}};
    for (const Row& r : rows) {
        SlideOrder order(1);
        EXPECT_EQ(order.Previous(r.current, r.count), r.expected) << r.current << "/" << r.count;
    }
    // After the first step, back goes before it in list order; forward returns.
    SlideOrder order(1);
    int current = 1;
    EXPECT_EQ(Forward(order, current, 5, 1), (std::vector<int>{2}));
    EXPECT_EQ(Back(order, current, 5, 2), (std::vector<int>{1, 0}));
    EXPECT_EQ(Forward(order, current, 5, 3), (std::vector<int>{1, 2, 3}));
}

// The last 1,024 shown, the current one among them: 1,023 steps back walk
// them. In random order, where the list's previous entry is no stand-in.
TEST(CoreSlideOrder, HistoryKeepsTheLast1024) {
    SlideOrder order(3);
    order.SetRandom(true);
    int current = -1;
    std::vector<int> shown = Forward(order, current, 5000, 1500);
    std::vector<int> back = Back(order, current, 5000, 1023);
    EXPECT_EQ(back, std::vector<int>(shown.rbegin() + 1, shown.rbegin() + 1024));
}

TEST(CoreSlideOrder, RemovedEntriesLeaveTheHistoryAddedOnesDoNotShiftIt) {
    SlideOrder order(1);
    int current = -1;
    Forward(order, current, 6, 5);  // 0 1 2 3 4
    order.Removed(2);               // 0 1 3 4 5 -> indices 0 1 2 3 4
    order.Added(5, 8);
    EXPECT_EQ(Back(order, current, 8, 3), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Forward(order, current, 8, 3), (std::vector<int>{1, 2, 3}));
}

TEST(CoreSlideOrder, APassShowsEveryEntryOnce) {
    SlideOrder order(42);
    order.SetRandom(true);
    int current = 0;
    std::vector<int> shown = Forward(order, current, 1000, 1000);
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 1000u);
    EXPECT_FALSE(std::is_sorted(shown.begin(), shown.end()));
}

TEST(CoreSlideOrder, APassNeverBeginsWithTheLastOfTheOneBefore) {
    for (int count : {2, 3}) {
        SlideOrder order(static_cast<std::uint32_t>(count));
        order.SetRandom(true);
        int current = 0;
        int last = current;
        for (int pass = 0; pass < 10000; ++pass) {
            std::vector<int> shown = Forward(order, current, count, count);
            ASSERT_NE(shown.front(), last) << "pass " << pass << " of " << count;
            ASSERT_EQ(std::set<int>(shown.begin(), shown.end()).size(), static_cast<std::size_t>(count));
            last = shown.back();
        }
    }
}

TEST(CoreSlideOrder, EntriesAddedOrRemovedMidPass) {
    SlideOrder order(5);
    order.SetRandom(true);
    int current = -1;
    std::vector<int> first = Forward(order, current, 10, 4);
    order.Added(10, 13);  // three registered
    // Entry 9 is removed: if it was shown, forget it; either way indices above it move up.
    std::set<int> seen(first.begin(), first.end());
    bool nineShown = seen.erase(9) > 0;
    order.Removed(9);
    std::set<int> moved;
    for (int i : seen) moved.insert(i);
    int rest = 12 - static_cast<int>(moved.size());
    std::vector<int> next = Forward(order, current, 12, rest);
    std::set<int> all(moved);
    all.insert(next.begin(), next.end());
    EXPECT_EQ(all.size(), 12u) << "a repeat or a gap in the pass" << (nineShown ? " (9 shown)" : "");
    for (int i : next) EXPECT_EQ(moved.count(i), 0u) << i << " shown twice";
}

TEST(CoreSlideOrder, APassGoesOnAfterARestart) {
    SlideOrder before(9);
    before.SetRandom(true);
    int current = -1;
    std::vector<int> shown = Forward(before, current, 100, 40);
    SlideOrder::Pass saved = before.SavedPass();
    std::string text = lf::EncodeEntrySet(saved.unshown);

    SlideOrder after(10);
    after.SetRandom(true);
    after.RestorePass({saved.count, lf::DecodeEntrySet(text, 100)}, 100);
    std::vector<int> rest = Forward(after, current, 100, 60);
    std::set<int> all(shown.begin(), shown.end());
    all.insert(rest.begin(), rest.end());
    EXPECT_EQ(all.size(), 100u);

    // A pass that does not fit the list (changed while we were away) is dropped: a new one.
    SlideOrder changed(11);
    changed.SetRandom(true);
    changed.RestorePass({saved.count, lf::DecodeEntrySet(text, 100)}, 101);
    std::vector<int> fresh = Forward(changed, current, 101, 101);
    EXPECT_EQ(std::set<int>(fresh.begin(), fresh.end()).size(), 101u);
}

TEST(CoreSlideOrder, EntrySetText) {
    std::vector<bool> set{true, false, false, true, true};
    EXPECT_EQ(lf::EncodeEntrySet(set), "91");
    EXPECT_EQ(lf::DecodeEntrySet("91", 5), set);
    for (const char* bad : {"9", "911", "9g", ""}) EXPECT_TRUE(lf::DecodeEntrySet(bad, 5).empty()) << bad;
    EXPECT_NE(lf::ListFingerprint("a\r\n"), lf::ListFingerprint("b\r\n"));
    EXPECT_EQ(lf::ListFingerprint("").size(), 16u);
}

}  // namespace

namespace {

// Steps of one entry per monitor: each group in list order goes on after
// the one before; random groups never repeat an entry inside a pass, nor
// inside a group where passes meet; back gives the groups before in
// reverse, forward again the same groups, and peek what the step takes.
TEST(CoreSlideOrder, GroupsOfOneEntryPerMonitor) {
    {
        SlideOrder order(3);
        EXPECT_EQ(order.NextGroup(-1, 5, 2), (std::vector<int>{0, 1}));
        EXPECT_EQ(order.NextGroup(1, 5, 2), (std::vector<int>{2, 3}));
        EXPECT_EQ(order.NextGroup(3, 5, 2), (std::vector<int>{4, 0}));
        EXPECT_EQ(order.PreviousGroup(0, 5, 2), (std::vector<int>{2, 3}));
        EXPECT_EQ(order.NextGroup(3, 5, 2), (std::vector<int>{4, 0}));
    }
    for (int size : {2, 3}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "size " << size << " seed " << seed);
            SlideOrder order(seed);
            order.SetRandom(true);
            const int count = 7;
            int current = -1;
            std::vector<std::vector<int>> groups;
            for (int step = 0; step < 12; ++step) {
                std::vector<int> peek = order.PeekNextGroup(current, count, size);
                std::vector<int> g = order.NextGroup(current, count, size);
                EXPECT_EQ(peek, g);
                EXPECT_EQ(std::set<int>(g.begin(), g.end()).size(), g.size()) << "a repeat inside a group";
                current = g.back();
                groups.push_back(g);
            }
            for (int step = 10; step >= 0; --step) {
                std::vector<int> g = order.PreviousGroup(current, count, size);
                EXPECT_EQ(g, groups[static_cast<std::size_t>(step)]);
                current = g.back();
            }
            for (int step = 1; step < 12; ++step) {
                std::vector<int> g = order.NextGroup(current, count, size);
                EXPECT_EQ(g, groups[static_cast<std::size_t>(step)]);
                current = g.back();
            }
        }
    }
}

}  // namespace
