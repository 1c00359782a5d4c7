#include "platform/image/reduce.h"

#include "core/slideshow.h"
#include "platform/image/exif.h"
#include "platform/image/orient.h"

#include <algorithm>
#include <cstring>

namespace lf {

namespace {

constexpr int kBandRows = 32;

bool AllGrey(const std::vector<std::uint32_t>& palette) {
    return std::all_of(palette.begin(), palette.end(), [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    });
}

const std::vector<std::uint32_t>& GreyLevels() {
    static const std::vector<std::uint32_t> levels = [] {
        std::vector<std::uint32_t> p(256);
        for (std::uint32_t i = 0; i < 256; ++i) p[i] = i * 0x010101u;
        return p;
    }();
    return levels;
}

}  // namespace

// Output pixel i covers [i*from, (i+1)*from) and source pixel j covers
// [j*to, (j+1)*to), both in units of 1/(from*to) of the whole: exact
// integers, so neighbouring outputs share a source pixel's area exactly.
BoxReducer::Taps BoxReducer::MakeTaps(int from, int to) {
    Taps t;
    t.first.resize(std::size_t(to));
    t.count.resize(std::size_t(to));
    t.at.resize(std::size_t(to));
    for (int i = 0; i < to; ++i) {
        const std::uint64_t lo = std::uint64_t(i) * std::uint64_t(from);
        const std::uint64_t hi = lo + std::uint64_t(from);
        const int first = static_cast<int>(lo / std::uint64_t(to));
        const int last = static_cast<int>((hi - 1) / std::uint64_t(to));
        t.first[std::size_t(i)] = first;
        t.count[std::size_t(i)] = last - first + 1;
        t.at[std::size_t(i)] = static_cast<int>(t.weights.size());
        std::uint32_t sum = 0, most = 0;
        std::size_t biggest = t.weights.size();
        for (int j = first; j <= last; ++j) {
            const std::uint64_t a = std::max(lo, std::uint64_t(j) * std::uint64_t(to));
            const std::uint64_t b = std::min(hi, std::uint64_t(j + 1) * std::uint64_t(to));
            const std::uint32_t w = static_cast<std::uint32_t>((b - a) * 65536 / std::uint64_t(from));
            if (w > most) most = w, biggest = t.weights.size();
            t.weights.push_back(w);
            sum += w;
        }
        t.weights[biggest] += 65536 - sum;  // the rounding goes to the largest share
    }
    return t;
}

BoxReducer::BoxReducer(int srcWidth, int srcHeight, int bytesPerPixel,
                       const std::vector<std::uint32_t>& palette, int orientation, int width,
                       int height, Dib& out)
    : out_(out),
      srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      inBytes_(bytesPerPixel),
      orientation_(orientation),
      paletted_(bytesPerPixel == 1 && !palette.empty()) {
    const bool swap = OrientationSwapsSides(orientation);
    width_ = swap ? height : width;
    height_ = swap ? width : height;
    channels_ = bytesPerPixel == 3 || !AllGrey(palette) ? 3 : 1;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        out_ = Dib();
        width_ = height_ = 0;
        return;
    }
    if (!PixelsWithinLimit(std::uint64_t(width), std::uint64_t(height), channels_ * 8))
        RaiseDecoderError(kJpegImageTooBig);
    std::memset(lut_, 0, sizeof lut_);
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        const std::uint32_t c = palette[i];
        if (channels_ == 3) {
            lut_[i * 3] = static_cast<unsigned char>(c);
            lut_[i * 3 + 1] = static_cast<unsigned char>(c >> 8);
            lut_[i * 3 + 2] = static_cast<unsigned char>(c >> 16);
        } else {
            lut_[i] = static_cast<unsigned char>(c);
        }
    }
    across_ = MakeTaps(srcWidth, width_);
    down_ = MakeTaps(srcHeight, height_);
    if (paletted_) expanded_.resize(std::size_t(srcWidth) * std::size_t(channels_));
    row_.resize(std::size_t(width_) * std::size_t(channels_));
    acc_[0].assign(row_.size(), 0);
    acc_[1].assign(row_.size(), 0);
    band_.resize(row_.size() * kBandRows);
    ResetPixels(out_, width, height, channels_ * 8);
    if (channels_ == 1) out_.palette = GreyLevels();
}

void BoxReducer::Horizontal(const unsigned char* src) {
    if (paletted_) {
        unsigned char* e = expanded_.data();
        if (channels_ == 3)
            for (int x = 0; x < srcWidth_; ++x, e += 3) std::memcpy(e, lut_ + src[x] * 3, 3);
        else
            for (int x = 0; x < srcWidth_; ++x) e[x] = lut_[src[x]];
        src = expanded_.data();
    }
    const std::uint32_t* w = across_.weights.data();
    std::uint16_t* d = row_.data();
    if (channels_ == 3) {
        for (int i = 0; i < width_; ++i, d += 3) {
            const unsigned char* s = src + std::size_t(across_.first[std::size_t(i)]) * 3;
            const std::uint32_t* wi = w + across_.at[std::size_t(i)];
            std::uint32_t b = 128, g = 128, r = 128;
            for (int n = across_.count[std::size_t(i)]; n > 0; --n, s += 3, ++wi) {
                b += s[0] * *wi;
                g += s[1] * *wi;
                r += s[2] * *wi;
            }
            d[0] = static_cast<std::uint16_t>(b >> 8);
            d[1] = static_cast<std::uint16_t>(g >> 8);
            d[2] = static_cast<std::uint16_t>(r >> 8);
        }
    } else {
        for (int i = 0; i < width_; ++i) {
            const unsigned char* s = src + across_.first[std::size_t(i)];
            const std::uint32_t* wi = w + across_.at[std::size_t(i)];
            std::uint32_t v = 128;
            for (int n = across_.count[std::size_t(i)]; n > 0; --n) v += *s++ * *wi++;
            d[i] = static_cast<std::uint16_t>(v >> 8);
        }
    }
}

void BoxReducer::Push(const unsigned char* row) {
    if (width_ == 0 || nextRow_ >= srcHeight_) return;
    const int j = nextRow_++;
    Horizontal(row);
    const std::size_t n = row_.size();
    // The output rows this source row reaches: the one left open by the
    // row before, and those that start here.
    for (int y = nextOut_; y < height_ && down_.first[std::size_t(y)] <= j; ++y) {
        const int k = j - down_.first[std::size_t(y)];
        const std::uint32_t wy = down_.weights[std::size_t(down_.at[std::size_t(y)] + k)];
        std::uint32_t* a = acc_[y & 1].data();
        const std::uint16_t* h = row_.data();
        for (std::size_t i = 0; i < n; ++i) a[i] += h[i] * wy;
        if (k == down_.count[std::size_t(y)] - 1) Emit(y);
    }
}

void BoxReducer::Emit(int y) {
    std::uint32_t* a = acc_[y & 1].data();
    const std::size_t n = row_.size();
    if (bandCount_ == 0) bandFirst_ = y;
    unsigned char* line = band_.data() + std::size_t(bandCount_++) * n;
    for (std::size_t i = 0; i < n; ++i) {
        line[i] = static_cast<unsigned char>((a[i] + (1u << 23)) >> 24);
        a[i] = 0;
    }
    nextOut_ = y + 1;
    if (bandCount_ == kBandRows || nextOut_ == height_) PlaceBand();
}

void BoxReducer::PlaceBand() {
    OrientRows(band_.data(), std::ptrdiff_t(row_.size()), bandFirst_, bandCount_, width_, height_,
               channels_, orientation_, out_);
    bandCount_ = 0;
}

void BoxReducer::Finish() {
    if (width_ == 0) return;
    const std::vector<unsigned char> black(std::size_t(srcWidth_) * std::size_t(inBytes_), 0);
    // Zero bytes, as a full decode leaves the rows it never reached.
    while (nextRow_ < srcHeight_) Push(black.data());
}

void ReduceDib(const Dib& src, int orientation, int width, int height, Dib& out) {
    if (&src == &out) {
        Dib copy = src;
        ReduceDib(copy, orientation, width, height, out);
        return;
    }
    BoxReducer reducer(src.width, src.height, src.bitsPerPixel / 8, src.palette, orientation, width,
                       height, out);
    for (int y = 0; y < src.height; ++y) reducer.Push(src.Row(y));
}

// A middle part is the same middle part however the photo is turned, so it is
// cut from the stored pixels with the sides swapped as they are shown.
void ReduceDibMiddle(const Dib& src, int orientation, int width, int height, Dib& out) {
    if (&src == &out) {
        Dib copy = src;
        ReduceDibMiddle(copy, orientation, width, height, out);
        return;
    }
    const bool swap = OrientationSwapsSides(orientation);
    DrawRect shown = CoverCrop(swap ? src.height : src.width, swap ? src.width : src.height, width, height);
    const int cropW = swap ? shown.height : shown.width, cropH = swap ? shown.width : shown.height;
    const int x0 = (src.width - cropW) / 2, y0 = (src.height - cropH) / 2;
    const int bytes = src.bitsPerPixel / 8;
    BoxReducer reducer(cropW, cropH, bytes, src.palette, orientation, width, height, out);
    for (int y = 0; y < cropH; ++y) reducer.Push(src.Row(y0 + y) + std::size_t(x0) * bytes);
}

}  // namespace lf
