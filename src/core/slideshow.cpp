#include "core/slideshow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/cp932.h"
#include "core/error.h"

namespace lf {

int AdvanceIndex(int current, int count) {
    return current < count - 1 ? current + 1 : 0;
}

namespace {

// a * b / d in signed 32-bit arithmetic as the 32-bit program computes it: the
// product wraps instead of being undefined.
int MulDiv32(int a, int b, int d) {
    if (d == 0) Raise("ゼロによる除算");
    auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) *
                                             static_cast<std::uint32_t>(b));
    // INT_MIN / -1 traps on x86; take the wrapped quotient, which is INT_MIN.
    if (product == INT32_MIN && d == -1) return INT32_MIN;
    return product / d;
}

// trunc(x) as an int; saturates so that odd sizes cannot make the cast undefined.
int TruncToInt(double x) {
    double t = std::trunc(x);
    if (!(t > INT_MIN)) return INT_MIN;  // also NaN
    if (t > INT_MAX) return INT_MAX;
    return static_cast<int>(t);
}

}  // namespace

bool KeepsHeight(const std::string& sizePolicy) { return sizePolicy == kKeepHeight; }

ClientSize FitClient(const std::string& sizePolicy, int photoWidth, int photoHeight,
                     ClientSize client) {
    if (KeepsHeight(sizePolicy)) {
        client.width = MulDiv32(photoWidth, client.height, photoHeight);
    } else {
        client.height = MulDiv32(photoHeight, client.width, photoWidth);
    }
    return client;
}

WindowFit FitWindow(const std::string& sizePolicy, int photoWidth, int photoHeight,
                    const ScreenRect& window, ClientSize client, const ScreenRect& workArea) {
    ClientSize fit = FitClient(sizePolicy, photoWidth, photoHeight, client);
    using I64 = std::int64_t;
    const I64 frameW = std::max<I64>(0, I64(window.right) - window.left - client.width);
    const I64 frameH = std::max<I64>(0, I64(window.bottom) - window.top - client.height);
    const I64 maxW = std::max<I64>(0, I64(workArea.right) - workArea.left - frameW);
    const I64 maxH = std::max<I64>(0, I64(workArea.bottom) - workArea.top - frameH);
    if (photoWidth > 0 && photoHeight > 0) {
        // Exact, where FitClient wraps as the 32-bit program did: a size that
        // wraps is far past any screen.
        I64 w = client.width, h = client.height;
        if (KeepsHeight(sizePolicy)) w = I64(photoWidth) * client.height / photoHeight;
        else h = I64(photoHeight) * client.width / photoWidth;
        if (w > maxW || h > maxH) {
            w = maxW;
            h = I64(photoHeight) * maxW / photoWidth;
            if (h > maxH) {
                h = maxH;
                w = I64(photoWidth) * maxH / photoHeight;
            }
        }
        fit = {static_cast<int>(w), static_cast<int>(h)};
    }
    // A window already past an edge stays where it is; the fit only carries
    // it no further.
    auto start = [](int from, int oldEnd, I64 size, int lo, int hi) {
        I64 end = from + size;
        if (end <= hi || end <= oldEnd) return static_cast<int>(from);
        return static_cast<int>(std::max<I64>(std::max(hi, oldEnd) - size, std::min(lo, from)));
    };
    const I64 outerW = fit.width + frameW, outerH = fit.height + frameH;
    const int left = start(window.left, window.right, outerW, workArea.left, workArea.right);
    const int top = start(window.top, window.bottom, outerH, workArea.top, workArea.bottom);
    return {fit, {left, top, static_cast<int>(left + outerW), static_cast<int>(top + outerH)}};
}

// Each side rounded up, so that a cover never falls a pixel short.
DrawRect CoverSize(int w, int h, int cw, int ch) {
    using I64 = std::int64_t;
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return DrawRect{0, 0};
    auto clamp = [](I64 v) { return static_cast<int>(std::min<I64>(v, INT_MAX)); };
    if (I64(w) * ch >= I64(h) * cw) return DrawRect{clamp((I64(w) * ch + h - 1) / h), ch};
    return DrawRect{cw, clamp((I64(h) * cw + w - 1) / w)};
}

DrawRect CoverCrop(int w, int h, int cw, int ch) {
    using I64 = std::int64_t;
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return DrawRect{std::max(w, 0), std::max(h, 0)};
    auto round = [](I64 n, I64 d, int most) {
        return static_cast<int>(std::clamp<I64>((2 * n + d) / (2 * d), 1, most));
    };
    if (I64(w) * ch >= I64(h) * cw) return DrawRect{round(I64(h) * cw, ch, w), h};
    return DrawRect{w, round(I64(w) * ch, cw, h)};
}

DrawRect ProportionalDrawSize(int w, int h, int cw, int ch, bool stretch) {
    // A photo without pixels has no proportions; there is nothing to draw.
    if (w <= 0 || h <= 0) return DrawRect{0, 0};
    if (!stretch && w <= cw && h <= ch) return DrawRect{w, h};
    double r = static_cast<double>(w) / h;
    DrawRect d;
    if (w > h) {
        d.width = cw;
        d.height = TruncToInt(cw / r);
        if (d.height > ch) {
            d.height = ch;
            d.width = TruncToInt(ch * r);
        }
    } else {
        d.height = ch;
        d.width = TruncToInt(ch * r);
        if (d.width > cw) {
            d.width = cw;
            d.height = TruncToInt(cw / r);
        }
    }
    return d;
}

std::string TrayTipText(const std::string& path) {
    return CutBytes("Lumiframe【" + path + "】", kMaxTipBytes);
}

}  // namespace lf
