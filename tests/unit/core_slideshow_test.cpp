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

TEST(CoreSlideshow, FitWindowStaysInTheWorkArea) {
    // A 1600 x 900 screen with its taskbar below; a frame of 8 x 27.
    const lf::ScreenRect area{0, 0, 1600, 870};
    struct Row {
        const char* what;
        const char* policy;
        int w, h;
        lf::ScreenRect window;
        lf::ClientSize client;
        lf::ScreenRect workArea;
        lf::ClientSize expectedClient;
        lf::ScreenRect expectedWindow;
    };
    const Row rows[] = {
        {"fits: the kept side's rule", "tate", 1600, 1200, {100, 100, 408, 327}, {300, 200}, area,
         {266, 200}, {100, 100, 374, 327}},
        {"fits: a panorama of modest height", "tate", 6028, 1300, {100, 100, 408, 327}, {300, 200}, area,
         {927, 200}, {100, 100, 1035, 327}},
        {"a panorama wider than the screen", "tate", 6028, 1300, {100, 100, 408, 527}, {300, 400}, area,
         {1592, 343}, {0, 100, 1600, 470}},
        {"161 x 1 keeping the height", "tate", 161, 1, {100, 100, 408, 327}, {300, 200}, area,
         {1592, 9}, {0, 100, 1600, 136}},
        {"161 x 1 keeping the width", "yoko", 161, 1, {100, 100, 408, 327}, {300, 200}, area,
         {300, 1}, {100, 100, 408, 128}},
        {"a portrait taller than the work area", "yoko", 1200, 1600, {100, 100, 1008, 727}, {900, 600},
         area, {632, 843}, {100, 0, 740, 870}},
        {"already past the right edge, growing less", "tate", 1600, 1200, {1500, 100, 1808, 327},
         {300, 200}, area, {266, 200}, {1500, 100, 1774, 327}},
        {"already past the right edge, growing more", "tate", 2000, 1000, {1500, 100, 1808, 327},
         {300, 200}, area, {400, 200}, {1400, 100, 1808, 327}},
        {"on a second monitor, past its right edge", "tate", 6028, 1300, {2400, 50, 2708, 277},
         {300, 200}, {1600, 0, 2880, 1024}, {927, 200}, {1945, 50, 2880, 277}},
        {"without a frame", "tate", 6028, 1300, {0, 0, 1000, 900}, {1000, 900}, area,
         {1600, 345}, {0, 0, 1600, 345}},
        {"a product that wraps in 32 bits", "tate", 100000, 1, {100, 100, 408, 50127}, {300, 50000},
         area, {1592, 0}, {0, 100, 1600, 127}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        lf::WindowFit got = lf::FitWindow(r.policy, r.w, r.h, r.window, r.client, r.workArea);
        EXPECT_EQ(got.client.width, r.expectedClient.width);
        EXPECT_EQ(got.client.height, r.expectedClient.height);
        EXPECT_EQ(got.window.left, r.expectedWindow.left);
        EXPECT_EQ(got.window.top, r.expectedWindow.top);
        EXPECT_EQ(got.window.right, r.expectedWindow.right);
        EXPECT_EQ(got.window.bottom, r.expectedWindow.bottom);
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
        try {
            lf::FitWindow(r.policy, r.w, r.h, {0, 0, 308, 227}, {300, 200}, {0, 0, 1600, 870});
            ADD_FAILURE() << "no error from FitWindow";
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

TEST(CoreSlideshow, CoverSizeAndCrop) {
    struct Row { const char* what; int w, h, cw, ch; lf::DrawRect cover, crop; };
    const Row rows[] = {
        {"fitted, one pixel short", 1600, 1200, 266, 200, {267, 200}, {1596, 1200}},
        {"the frame turned off", 1600, 1200, 308, 253, {338, 253}, {1461, 1200}},
        {"dragged taller", 400, 300, 300, 315, {420, 315}, {286, 300}},
        {"dragged wider", 400, 300, 560, 300, {560, 420}, {400, 214}},
        {"the same proportions", 300, 200, 600, 400, {600, 400}, {300, 200}},
        {"a line of pixels in a tall area", 161, 1, 1590, 600, {96600, 600}, {3, 1}},
        {"a tall photo in a line", 100, 1000, 1000, 1, {1000, 10000}, {100, 1}},
        {"past what an int holds", INT_MAX, 1, 10, 1000, {INT_MAX, 1000}, {1, 1}},
        {"no photo", 0, 100, 300, 200, {0, 0}, {0, 100}},
        {"no area", 300, 200, 0, 200, {0, 0}, {300, 200}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        lf::DrawRect cover = lf::CoverSize(r.w, r.h, r.cw, r.ch);
        EXPECT_EQ(cover.width, r.cover.width);
        EXPECT_EQ(cover.height, r.cover.height);
        lf::DrawRect crop = lf::CoverCrop(r.w, r.h, r.cw, r.ch);
        EXPECT_EQ(crop.width, r.crop.width);
        EXPECT_EQ(crop.height, r.crop.height);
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
