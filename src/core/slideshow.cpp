#include "core/slideshow.h"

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
