/*
 * Checks two small rules. One turns a requested opacity into a blend switch and a stored value,
 * from which the current opacity is then read. The other words an interval in milliseconds as a
 * Japanese caption.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/interval_caption.h"
#include "core/opacity.h"

namespace {

// Exactly 255 switches blending off. The other rows keep the low byte with blending on: 256 gives
// 0, while -1 and 511 give 255.
TEST(CoreOpacity, Rule) {
    struct Row { int v; bool blend; int value; int current; };
    static constexpr Row rows[] = {
        {255, false, 123, 255},  // blending off; the stored value is left alone
        {200, true, 200, 200},
        {256, true, 0, 0},
        {-1, true, 255, 255},
        {0, true, 0, 0},
        {511, true, 255, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        lf::Opacity start;
        start.blend = true;
        // 123 is no row's input, so finding it afterwards proves that the value was left alone.
        start.value = 123;
        lf::Opacity o = lf::ApplyOpacityRule(start, r.v);
        EXPECT_EQ(o.blend, r.blend);
        EXPECT_EQ(o.value, r.value);
        EXPECT_EQ(lf::CurrentOpacity(o), r.current);
    }
}

TEST(CoreOpacity, CurrentIsOpaqueWhileBlendingIsOff) {
    lf::Opacity o;
    o.blend = false;
    o.value = 40;
    EXPECT_EQ(lf::CurrentOpacity(o), 255);
}

// Milliseconds are cut to whole seconds towards zero, and zero seconds reads as 0.5, so -999 does
// too. From 60 seconds on, minutes are split off: 90500 gives 90 seconds, worded as 1 minute 30.
TEST(CoreIntervalCaption, Values) {
    struct Row { int ms; const char* caption; };
    const Row rows[] = {
        {500, "現在は0.5秒間隔です"},
        {999, "現在は0.5秒間隔です"},
        {0, "現在は0.5秒間隔です"},
        {1000, "現在は1秒間隔です"},
        {1999, "現在は1秒間隔です"},
        {10000, "現在は10秒間隔です"},
        {59999, "現在は59秒間隔です"},
        {60000, "現在は1分間隔です"},
        {61000, "現在は1分1秒間隔です"},
        {90500, "現在は1分30秒間隔です"},
        {119999, "現在は1分59秒間隔です"},
        {600000, "現在は10分間隔です"},
        {-999, "現在は0.5秒間隔です"},
        {-1000, "現在は-1秒間隔です"},
        {-61000, "現在は-61秒間隔です"},  // negative seconds never reach the minute branch
        {INT_MIN, "現在は-2147483秒間隔です"},
        {INT_MAX, "現在は35791分23秒間隔です"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ms);
        EXPECT_EQ(lf::IntervalCaption(r.ms), r.caption);
    }
}

}  // namespace
