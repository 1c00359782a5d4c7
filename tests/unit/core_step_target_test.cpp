#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/slide_order.h"
#include "core/step_target.h"

namespace {

using lf::SlideOrder;
using lf::StepMode;
using lf::StepTarget;
using lf::WallpaperPlacement;

// What the form reads when it asks for the next step ahead.
struct World {
    SlideOrder order{11};
    std::vector<std::string> list;
    int current = -1;
    StepMode mode = StepMode::Window;
    lf::ClientSize client{300, 200};
    lf::ScreenRect window{100, 100, 406, 328};
    lf::ScreenRect workArea{0, 0, 1920, 1040};
    std::string policy = "yoko";
    WallpaperPlacement placement = WallpaperPlacement::Fill;
    std::vector<lf::PixelSize> monitors{{1920, 1080}};
    lf::PixelSize screen{1920, 1080};
    std::string file = "C:\\windows\\LFWallpaper.bmp";
    std::vector<lf::FileStamp> stamps;
    lf::WallpaperFit fit = lf::WallpaperFit::System;
    bool perMonitor = false;
    bool caption = false;
    std::vector<lf::MonitorArea> areas{{{0, 0, 1920, 1080}, true}};

    World() {
        for (int i = 0; i < 6; ++i) {
            list.push_back("C:\\p\\" + std::to_string(i) + ".jpg");
            stamps.push_back({1000u + unsigned(i), 5000u});
        }
        current = order.Next(current, Count());
        current = order.Next(current, Count());
    }
    int Count() const { return static_cast<int>(list.size()); }
    StepTarget Ahead() const {
        StepTarget t;
        t.revision = order.Revision();
        t.index = order.PeekNext(current, Count());
        t.path = list[static_cast<std::size_t>(t.index)];
        t.stamp = stamps[static_cast<std::size_t>(t.index)];
        t.mode = mode;
        t.client = client;
        t.window = window;
        t.workArea = workArea;
        t.sizePolicy = policy;
        t.placement = placement;
        t.monitors = monitors;
        t.virtualScreen = screen;
        t.file = file;
        t.fit = fit;
        t.perMonitor = perMonitor;
        t.caption = caption;
        if (lf::Composed(t)) {
            t.areas = areas;
            t.indices = perMonitor ? order.PeekNextGroup(current, Count(), int(areas.size()))
                                   : std::vector<int>{t.index};
            for (int i : t.indices) {
                t.paths.push_back(list[static_cast<std::size_t>(i)]);
                t.stamps.push_back(stamps[static_cast<std::size_t>(i)]);
            }
        }
        return t;
    }
};

// Each row: what happens between the preparation and the tick, in which
// mode, and whether what was prepared may still be shown.
TEST(CoreStepTarget, WhatThrowsAPreparedStepAway) {
    struct Row {
        const char* what;
        StepMode mode;
        std::function<void(World&)> change;
        bool kept;
    };
    const Row rows[] = {
        {"nothing", StepMode::Window, [](World&) {}, true},
        {"nothing, wallpaper", StepMode::Wallpaper, [](World&) {}, true},
        {"a step forward (次を表示, a key, the wheel)", StepMode::Window,
         [](World& w) { w.current = w.order.Next(w.current, w.Count()); }, false},
        {"a step back", StepMode::Window,
         [](World& w) { w.current = w.order.Previous(w.current, w.Count()); }, false},
        {"photos registered", StepMode::Window,
         [](World& w) {
             w.list.push_back("C:\\p\\new.jpg");
             w.stamps.push_back({1, 1});
             w.order.Added(6, w.Count());
         },
         false},
        {"another entry removed", StepMode::Window,
         [](World& w) {
             w.list.erase(w.list.begin() + 5);
             w.order.Removed(5);
         },
         false},
        {"the list edited", StepMode::Window,
         [](World& w) { w.order.Remap({0, 1, 2, 3, 4, 5}, w.Count()); }, false},
        {"the next entry's line rewritten", StepMode::Window, [](World& w) { w.list[2] = "C:\\q.jpg"; },
         false},
        {"random on", StepMode::Window, [](World& w) { w.order.SetRandom(true); }, false},
        {"random off", StepMode::Window,
         [](World& w) {
             w.order.SetRandom(true);
             w.current = w.order.Next(w.current, w.Count());
             w.order.SetRandom(false);
         },
         false},
        {"to wallpaper mode", StepMode::Window, [](World& w) { w.mode = StepMode::Wallpaper; }, false},
        {"to window mode", StepMode::Wallpaper, [](World& w) { w.mode = StepMode::Window; }, false},
        {"the window wider (a frame, the list view)", StepMode::Window,
         [](World& w) { w.client.width = 320; }, false},
        {"the window taller (DPI)", StepMode::Window, [](World& w) { w.client.height = 250; }, false},
        {"the side the fit keeps", StepMode::Window, [](World& w) { w.policy = "tate"; }, false},
        {"the window moved (the fit stays in the work area)", StepMode::Window,
         [](World& w) { w.window = {1700, 100, 2006, 328}; }, false},
        {"the work area (another monitor, the taskbar)", StepMode::Window,
         [](World& w) { w.workArea = {0, 0, 1280, 984}; }, false},
        {"the window moved in wallpaper mode", StepMode::Wallpaper,
         [](World& w) { w.window = {0, 0, 306, 228}; }, true},
        {"the photo rewritten on disk, same size", StepMode::Window,
         [](World& w) { w.stamps[2].written += 1; }, false},
        {"the photo rewritten on disk, other size", StepMode::Wallpaper,
         [](World& w) { w.stamps[2].size += 1; }, false},
        {"another photo rewritten", StepMode::Window, [](World& w) { w.stamps[4].written += 1; }, true},
        {"a monitor's mode", StepMode::Wallpaper, [](World& w) { w.monitors[0] = {2560, 1440}; }, false},
        {"a monitor added", StepMode::Wallpaper,
         [](World& w) {
             w.monitors.push_back({1280, 1024});
             w.screen = {3200, 1080};
         },
         false},
        {"the desktop's box only", StepMode::Wallpaper, [](World& w) { w.screen = {1920, 1200}; }, false},
        {"the wallpaper placement", StepMode::Wallpaper,
         [](World& w) { w.placement = WallpaperPlacement::Center; }, false},
        {"the wallpaper file elsewhere", StepMode::Wallpaper,
         [](World& w) { w.file = "C:\\users\\me\\Lumiframe\\LFWallpaper.bmp"; }, false},
        {"the window resized in wallpaper mode", StepMode::Wallpaper,
         [](World& w) { w.client = {500, 400}; }, true},
        {"the placement changed in window mode", StepMode::Window,
         [](World& w) { w.placement = WallpaperPlacement::Tile; }, true},
        {"a monitor changed in window mode", StepMode::Window,
         [](World& w) { w.monitors[0] = {800, 600}; }, true},
        {"the program's placement chosen", StepMode::Wallpaper,
         [](World& w) { w.fit = lf::WallpaperFit::Whole; }, false},
        {"a photo per monitor chosen", StepMode::Wallpaper, [](World& w) { w.perMonitor = true; }, false},
        {"the wallpaper's caption chosen", StepMode::Wallpaper, [](World& w) { w.caption = true; }, false},
        {"the wallpaper's caption in window mode", StepMode::Window, [](World& w) { w.caption = true; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.mode = r.mode;
        const StepTarget made = w.Ahead();
        EXPECT_EQ(made.index, 2);
        r.change(w);
        EXPECT_EQ(lf::StillRight(made, w.Ahead()), r.kept);
    }
}

// The program's own placement: what it composes from counts too.
TEST(CoreStepTarget, WhatThrowsAComposedStepAway) {
    struct Row {
        const char* what;
        std::function<void(World&)> change;
        bool kept;
    };
    const Row rows[] = {
        {"nothing", [](World&) {}, true},
        {"fill for whole", [](World& w) { w.fit = lf::WallpaperFit::Fill; }, false},
        {"one photo for all", [](World& w) { w.perMonitor = false; }, false},
        {"the second monitor moved, same size", [](World& w) { w.areas[1].rect = {-1280, 0, 0, 1024}; }, false},
        {"the primary moved to the other monitor",
         [](World& w) { std::swap(w.areas[0].primary, w.areas[1].primary); }, false},
        {"the second monitor's photo rewritten", [](World& w) { w.stamps[3].written += 1; }, false},
        {"a photo no monitor shows rewritten", [](World& w) { w.stamps[5].written += 1; }, true},
        {"the caption turned on", [](World& w) { w.caption = true; }, false},
        {"the taskbar moved on the second monitor", [](World& w) { w.areas[1].work = {1920, 40, 3200, 1024}; },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.mode = StepMode::Wallpaper;
        w.fit = lf::WallpaperFit::Whole;
        w.perMonitor = true;
        w.areas = {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}};
        w.monitors = {{1920, 1080}, {1280, 1024}};
        const StepTarget made = w.Ahead();
        ASSERT_EQ(made.indices, (std::vector<int>{2, 3}));
        r.change(w);
        EXPECT_EQ(lf::StillRight(made, w.Ahead()), r.kept);
    }
}

// Preparing asks the order without taking the step: the sequence shown with
// a look ahead before every step is the one shown without, passes and list
// changes included; a look answers what the steps would, whatever the count
// and the group.
TEST(CoreStepTarget, LookingAheadChangesNothingOfTheOrder) {
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "list order");
        SlideOrder plain(5), peeked(5);
        plain.SetRandom(random);
        peeked.SetRandom(random);
        int a = -1, b = -1, count = 7;
        for (int step = 0; step < 60; ++step) {
            if (step == 20) {
                plain.Added(7, 9);
                peeked.Added(7, 9);
                count = 9;
            }
            if (step == 35) {
                plain.Removed(3);
                peeked.Removed(3);
                count = 8;
            }
            const bool back = step % 9 == 8;
            // Also for a list one shorter or longer than the order was told
            // of, and for groups: what a copy's steps answer, at each look.
            for (int look = 0; look < 2; ++look)
                for (int c : {count - 1, count + 1})
                    for (int size : {1, 2})
                        EXPECT_EQ(peeked.PeekNextGroup(b, c, size), SlideOrder(peeked).NextGroup(b, c, size))
                            << "step " << step << ", " << c << " entries, groups of " << size;
            const int ahead = peeked.PeekNext(b, count);
            EXPECT_EQ(peeked.PeekNext(b, count), ahead) << "a second look at step " << step;
            a = back ? plain.Previous(a, count) : plain.Next(a, count);
            const int got = back ? peeked.Previous(b, count) : peeked.Next(b, count);
            if (!back) {
                EXPECT_EQ(got, ahead) << "step " << step;
            }
            b = got;
            ASSERT_EQ(a, b) << "step " << step;
        }
    }
}

}  // namespace
