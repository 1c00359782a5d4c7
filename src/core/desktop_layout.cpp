#include "core/desktop_layout.h"

#include <algorithm>
#include <cstdint>

namespace lf {

namespace {

int Mod(std::int64_t a, int n) {
    if (n <= 0) return 0;
    std::int64_t m = a % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

int Width(const ScreenRect& r) { return r.right - r.left; }
int Height(const ScreenRect& r) { return r.bottom - r.top; }

// a * b / c rounded to the nearest, for positive values.
int MulDiv(int a, int b, int c) {
    return static_cast<int>((std::int64_t(a) * b + c / 2) / c);
}

// [from, from + length) of a turned axis of size n as one or two spans.
struct Span {
    int start, length;
};
std::vector<Span> Wrapped(int from, int length, int n) {
    std::vector<Span> out;
    if (length <= 0 || n <= 0) return out;
    length = std::min(length, n);
    const int first = Mod(from, n);
    const int head = std::min(length, n - first);
    out.push_back({first, head});
    if (head < length) out.push_back({0, length - head});
    return out;
}

}  // namespace

WallpaperFit FitOf(const std::string& text) {
    if (text == "fill") return WallpaperFit::Fill;
    if (text == "whole") return WallpaperFit::Whole;
    return WallpaperFit::System;
}

std::string FitText(WallpaperFit fit) {
    switch (fit) {
        case WallpaperFit::Fill: return "fill";
        case WallpaperFit::Whole: return "whole";
        default: return "";
    }
}

std::vector<MonitorArea> InMonitorOrder(std::vector<MonitorArea> monitors) {
    std::stable_sort(monitors.begin(), monitors.end(), [](const MonitorArea& a, const MonitorArea& b) {
        return a.rect.left != b.rect.left ? a.rect.left < b.rect.left : a.rect.top < b.rect.top;
    });
    return monitors;
}

int PrimaryAt(const std::vector<MonitorArea>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return static_cast<int>(i);
    return 0;
}

ScreenRect VirtualRect(const std::vector<MonitorArea>& monitors) {
    if (monitors.empty()) return {0, 0, 0, 0};
    ScreenRect box = monitors.front().rect;
    for (const MonitorArea& m : monitors) {
        box.left = std::min(box.left, m.rect.left);
        box.top = std::min(box.top, m.rect.top);
        box.right = std::max(box.right, m.rect.right);
        box.bottom = std::max(box.bottom, m.rect.bottom);
    }
    return box;
}

DesktopBitmap BitmapFor(const std::vector<MonitorArea>& monitors, TileStart start) {
    DesktopBitmap b;
    b.desktop = VirtualRect(monitors);
    b.width = Width(b.desktop);
    b.height = Height(b.desktop);
    if (start == TileStart::PrimaryTopLeft) {
        // Desktop 0,0 is bitmap 0,0: the virtual screen's left edge, at a
        // negative x, is that far before the bitmap's right end.
        b.shiftX = Mod(b.desktop.left, b.width);
        b.shiftY = Mod(b.desktop.top, b.height);
    }
    return b;
}

std::vector<ScreenRect> BitmapPieces(const DesktopBitmap& b, const ScreenRect& rect) {
    std::vector<ScreenRect> out;
    for (const Span& y : Wrapped(std::int64_t(rect.top) - b.desktop.top + b.shiftY, Height(rect), b.height))
        for (const Span& x : Wrapped(std::int64_t(rect.left) - b.desktop.left + b.shiftX, Width(rect), b.width))
            out.push_back({x.start, y.start, x.start + x.length, y.start + y.length});
    return out;
}

MonitorFill FillFor(WallpaperFit fit, WallpaperPlacement user) {
    if (fit == WallpaperFit::Fill) return MonitorFill::Fill;
    if (fit == WallpaperFit::Whole) return MonitorFill::Whole;
    switch (user) {
        case WallpaperPlacement::Fit: return MonitorFill::Fit;
        case WallpaperPlacement::Stretch: return MonitorFill::Stretch;
        case WallpaperPlacement::Center:
        case WallpaperPlacement::Tile: return MonitorFill::Center;
        default: return MonitorFill::Fill;
    }
}

MonitorPicture PlacePhoto(MonitorFill fill, PixelSize photo, PixelSize monitor) {
    MonitorPicture p;
    const int mw = monitor.width, mh = monitor.height;
    if (photo.width <= 0 || photo.height <= 0 || mw <= 0 || mh <= 0) return p;
    // The photo scaled to the monitor's width, or to its height.
    const bool wider = std::int64_t(photo.width) * mh > std::int64_t(mw) * photo.height;
    PixelSize cover = wider ? PixelSize{MulDiv(photo.width, mh, photo.height), mh}
                            : PixelSize{mw, MulDiv(photo.height, mw, photo.width)};
    PixelSize fit = wider ? PixelSize{mw, MulDiv(photo.height, mw, photo.width)}
                          : PixelSize{MulDiv(photo.width, mh, photo.height), mh};
    cover = {std::max(cover.width, mw), std::max(cover.height, mh)};
    fit = {std::clamp(fit.width, 1, mw), std::clamp(fit.height, 1, mh)};
    PixelSize scaled = photo;
    switch (fill) {
        case MonitorFill::Fill: scaled = cover; break;
        case MonitorFill::Whole:
        case MonitorFill::Fit: scaled = fit; break;
        case MonitorFill::Stretch: scaled = monitor; break;
        case MonitorFill::Center: break;
    }
    p.scaled = scaled;
    // Centred: what is larger than the monitor is cut evenly, what is
    // smaller sits in the middle.
    const int cw = std::min(scaled.width, mw), ch = std::min(scaled.height, mh);
    const int cx = (scaled.width - cw) / 2, cy = (scaled.height - ch) / 2;
    p.crop = {cx, cy, cx + cw, cy + ch};
    const int ax = (mw - cw) / 2, ay = (mh - ch) / 2;
    p.at = {ax, ay, ax + cw, ay + ch};
    return p;
}

PixelSize BarsSize(PixelSize monitor) {
    const int shorter = std::min(monitor.width, monitor.height);
    if (shorter <= 0) return {0, 0};
    if (shorter <= kBarsSide) return monitor;
    return {std::max(1, MulDiv(monitor.width, kBarsSide, shorter)),
            std::max(1, MulDiv(monitor.height, kBarsSide, shorter))};
}

int BarsRadius(PixelSize monitor, PixelSize bars) {
    const int shorter = std::min(monitor.width, monitor.height);
    const int small = std::min(bars.width, bars.height);
    if (shorter <= 0 || small <= 0) return 1;
    // 2 % of the monitor's side, in the bars' pixels.
    return std::max(1, MulDiv(shorter, small * 2, 100 * shorter));
}

}  // namespace lf
