#include "core/step_target.h"

namespace lf {

namespace {

bool Same(const PixelSize& a, const PixelSize& b) { return a.width == b.width && a.height == b.height; }
bool Same(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

bool StillRight(const StepTarget& made, const StepTarget& now) {
    if (made.revision != now.revision || made.index != now.index || made.path != now.path ||
        made.stamp != now.stamp || made.mode != now.mode)
        return false;
    if (made.mode == StepMode::Window)
        return made.client.width == now.client.width && made.client.height == now.client.height &&
               Same(made.window, now.window) && Same(made.workArea, now.workArea) &&
               made.sizePolicy == now.sizePolicy;
    if (made.placement != now.placement || !Same(made.virtualScreen, now.virtualScreen) ||
        made.file != now.file || made.monitors.size() != now.monitors.size())
        return false;
    for (std::size_t i = 0; i < made.monitors.size(); ++i)
        if (!Same(made.monitors[i], now.monitors[i])) return false;
    if (made.fit != now.fit || made.perMonitor != now.perMonitor || made.caption != now.caption)
        return false;
    if (!Composed(made)) return true;
    if (made.tileStart != now.tileStart || made.desktopColour != now.desktopColour ||
        made.indices != now.indices || made.paths != now.paths || made.stamps != now.stamps ||
        made.areas.size() != now.areas.size())
        return false;
    for (std::size_t i = 0; i < made.areas.size(); ++i) {
        auto differ = [](const ScreenRect& a, const ScreenRect& b) {
            return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
        };
        if (differ(made.areas[i].rect, now.areas[i].rect) || differ(made.areas[i].work, now.areas[i].work) ||
            made.areas[i].primary != now.areas[i].primary)
            return false;
    }
    return true;
}

}  // namespace lf
