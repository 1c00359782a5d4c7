#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/error.h"
#include "core/slideshow.h"

namespace {

TEST(CoreSlideshow, AdvanceIndexWraps) {
    struct Row { int current, count, expected; };
    static constexpr Row rows[] = {
        {0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {5, 3, 0}, {-1, 3, 0},
        {-5, 3, -4}, {0, 1, 0}, {INT_MAX, 3, 0}, {INT_MIN, 1, INT_MIN + 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + "/" + std::to_string(r.count));
        EXPECT_EQ(lf::AdvanceIndex(r.current, r.count), r.expected);
    }
}

TEST(CoreSlideshow, FitClient) {
    struct Row { const char* policy; int w, h; lf::ClientSize client, expected; };
    const Row rows[] = {
        {"tate", 1600, 1200, {300, 200}, {266, 200}},
        {"yoko", 1200, 1600, {300, 999}, {300, 400}},
        {"yoko", 4000, 10, {300, 200}, {300, 0}},
        {"yoko", 100, 50, {0, 200}, {0, 0}},     // a kept side of 0 stays 0
        {"Tate", 1600, 1200, {300, 200}, {300, 225}},  // exact match only
        {"", 1600, 1200, {300, 200}, {300, 225}},
        {"tate", 0, 10, {300, 200}, {0, 200}},
        // The product wraps in 32 bits: 100000 * 50000 = 5e9 -> 705032704.
        {"tate", 100000, 1, {300, 50000}, {705032704, 50000}},
        {"tate", 50000, 1, {300, 50000}, {-1794967296, 50000}},
        {"tate", INT_MIN, -1, {300, 1}, {INT_MIN, 1}},  // would trap as a plain division
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.policy) + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
        lf::ClientSize got = lf::FitClient(r.policy, r.w, r.h, r.client);
        EXPECT_EQ(got.width, r.expected.width);
        EXPECT_EQ(got.height, r.expected.height);
    }
}

TEST(CoreSlideshow, KeepsHeightOnlyForTheExactBytes) {
    struct Row { std::string policy; bool keepsHeight; };
    const Row rows[] = {
        {lf::kKeepHeight, true}, {lf::kKeepWidth, false}, {"Tate", false}, {"tate ", false},
        {"tat", false}, {"", false}, {std::string("tate\0", 5), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("\"" + r.policy + "\"");
        EXPECT_EQ(lf::KeepsHeight(r.policy), r.keepsHeight);
    }
}

TEST(CoreSlideshow, FitClientZeroDivisorThrows) {
    struct Row { const char* policy; int w, h; };
    const Row rows[] = {{"tate", 1600, 0}, {"yoko", 0, 1200}, {"tate", 0, 0}, {"yoko", 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.policy) + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
        try {
            lf::FitClient(r.policy, r.w, r.h, {300, 200});
            ADD_FAILURE() << "no error";
        } catch (const lf::Error& e) {
            EXPECT_STREQ(e.what(), "ゼロによる除算");
        }
    }
}

TEST(CoreSlideshow, ProportionalDrawSize) {
    struct Row { int w, h, cw, ch; bool stretch; int dw, dh; };
    static constexpr Row rows[] = {
        {1600, 1200, 266, 200, true, 266, 199},
        {1600, 1200, 266, 200, false, 266, 199},  // larger than the area: scaled anyway
        {100, 50, 300, 200, false, 100, 50},      // fits: own size
        {100, 50, 300, 200, true, 300, 150},
        {1200, 1600, 300, 400, true, 300, 400},
        {1200, 1600, 200, 400, true, 200, 266},   // width overflow falls back to cw
        {1600, 1200, 400, 200, true, 266, 200},   // height overflow falls back to ch
        {100, 100, 50, 80, false, 50, 50},
        {500, 10, 300, 200, false, 300, 6},
        {0, 100, 300, 200, true, 0, 0},
        {100, 0, 300, 200, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " in " +
                     std::to_string(r.cw) + "x" + std::to_string(r.ch) + (r.stretch ? " stretch" : ""));
        lf::DrawRect d = lf::ProportionalDrawSize(r.w, r.h, r.cw, r.ch, r.stretch);
        EXPECT_EQ(d.width, r.dw);
        EXPECT_EQ(d.height, r.dh);
    }
}

TEST(CoreSlideshow, TrayTipText) {
    const std::string head = "Lumiframe【";
    const std::string tail = "】";
    ASSERT_EQ(head.size(), 11u);
    ASSERT_EQ(tail.size(), 2u);
    const std::string p50(50, 'p');
    struct Row { std::string name; std::string path; std::string expected; };
    const Row rows[] = {
        {"empty", "", head + tail},
        {"short", "C:\\表.jpg", head + "C:\\表.jpg" + tail},
        {"50 bytes fit whole", p50, head + p50 + tail},
        // 62 bytes of text, then the bracket's lead byte alone would be byte 63.
        {"51 bytes", p50 + "q", head + p50 + "q"},
        {"long ascii", std::string(80, 'x'), head + std::string(52, 'x')},
        {"two-byte char straddling byte 63", std::string(51, 'x') + "表zz",
         head + std::string(51, 'x')},
        {"two-byte char ending at byte 63", std::string(50, 'x') + "表zz",
         head + std::string(50, 'x') + "表"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string tip = lf::TrayTipText(r.path);
        EXPECT_EQ(tip, r.expected);
        EXPECT_LE(tip.size(), lf::kMaxTipBytes);
    }
}

}  // namespace
