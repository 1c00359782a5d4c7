#include "platform/image/reduce.h"

#include "core/slideshow.h"
#include "platform/image/exif.h"
#include "platform/image/orient.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace lf {

namespace {

constexpr int kBandRows = 32;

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
// integers, so neighbouring outputs share a source pixel's area exactly,
// and an output's weights sum to from.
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
        t.most = std::max(t.most, last - first + 1);
        t.at[std::size_t(i)] = static_cast<int>(t.weights.size());
        for (int j = first; j <= last; ++j) {
            const std::uint64_t a = std::max(lo, std::uint64_t(j) * std::uint64_t(to));
            const std::uint64_t b = std::min(hi, std::uint64_t(j + 1) * std::uint64_t(to));
            t.weights.push_back(static_cast<std::uint32_t>(b - a));
        }
    }
    return t;
}

namespace {

constexpr int kScaleBits = 24;
// Up to this many pixels an output, weights in units of 2^-24 are exact
// enough: each running sum of them is rounded, so a mean is off by at most
// half a unit times the steps between its pixels, (64 - 1) * 127.5 / 2^24
// of a level. Past it the sums are exact and divided, a cost spread over
// the many pixels each divided sum holds.
constexpr int kMostScaledTaps = 64;

void ScaleWeights(std::vector<std::uint32_t>& weights, const std::vector<int>& count,
                  std::uint64_t from) {
    std::size_t k = 0;
    for (int n : count) {
        std::uint64_t sum = 0, before = 0;
        for (int j = 0; j < n; ++j, ++k) {
            sum += weights[k];
            const std::uint64_t upTo = ((sum << kScaleBits) + from / 2) / from;
            weights[k] = static_cast<std::uint32_t>(upTo - before);
            before = upTo;
        }
    }
}

}  // namespace

// m in [2^31, 2^32) and n * m / 2^(32 + shift) at most n / d + n / 2^31d:
// off by less than 2^-23 for the n below 256 * d that a mean divides.
BoxReducer::Reciprocal::Reciprocal(std::uint32_t d) {
    auto m = [d](int shift) { return ((std::uint64_t(1) << (32 + shift)) + d - 1) / d; };
    while (m(shift_ + 1) <= 0xFFFFFFFFu) ++shift_;
    m_ = static_cast<std::uint32_t>(m(shift_));
}

BoxReducer::BoxReducer(int srcWidth, int srcHeight, int bytesPerPixel,
                       const std::vector<std::uint32_t>& palette, Orientation orientation, int width,
                       int height, Dib& out)
    : out_(out),
      srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      inBytes_(bytesPerPixel),
      orientation_(orientation),
      paletted_(bytesPerPixel == 1 && !palette.empty()) {
    const bool swap = orientation.SwapsSides();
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
    scaledAcross_ = across_.most <= kMostScaledTaps;
    if (scaledAcross_) ScaleWeights(across_.weights, across_.count, std::uint64_t(srcWidth));
    // A column's sums reach 65,280 (255 with 8 bits of fraction) a source row.
    wideDown_ = srcHeight > 65535;
    if (!wideDown_) downMean_ = Reciprocal(256 * std::uint32_t(srcHeight));
    if (paletted_) expanded_.resize(std::size_t(srcWidth) * std::size_t(channels_));
    row_.resize(std::size_t(width_) * std::size_t(channels_));
    for (int k = 0; k < 2; ++k) {
        if (wideDown_) wideAcc_[k].assign(row_.size(), 0);
        else acc_[k].assign(row_.size(), 0);
    }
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
    if (scaledAcross_) Across<true>(src);
    else Across<false>(src);
}

// Each output the mean of its pixels, times 256: scaled, a shift of the
// weighted sum; else the exact sum, 64 bits wide for rows of 16 million
// pixels, divided.
template <bool kScaled>
void BoxReducer::Across(const unsigned char* src) {
    using Sum = std::conditional_t<kScaled, std::uint32_t, std::uint64_t>;
    const std::uint64_t from = std::uint64_t(srcWidth_);
    auto mean = [&](Sum sum) {
        if constexpr (kScaled) return static_cast<std::uint16_t>((sum + (1u << 15)) >> 16);
        else return static_cast<std::uint16_t>((sum * 256 + from / 2) / from);
    };
    const std::uint32_t* w = across_.weights.data();
    std::uint16_t* d = row_.data();
    if (channels_ == 3) {
        for (int i = 0; i < width_; ++i, d += 3) {
            const unsigned char* s = src + std::size_t(across_.first[std::size_t(i)]) * 3;
            const std::uint32_t* wi = w + across_.at[std::size_t(i)];
            Sum b = 0, g = 0, r = 0;
            for (int n = across_.count[std::size_t(i)]; n > 0; --n, s += 3, ++wi) {
                b += Sum(s[0]) * *wi;
                g += Sum(s[1]) * *wi;
                r += Sum(s[2]) * *wi;
            }
            d[0] = mean(b);
            d[1] = mean(g);
            d[2] = mean(r);
        }
    } else {
        for (int i = 0; i < width_; ++i) {
            const unsigned char* s = src + across_.first[std::size_t(i)];
            const std::uint32_t* wi = w + across_.at[std::size_t(i)];
            Sum v = 0;
            for (int n = across_.count[std::size_t(i)]; n > 0; --n) v += Sum(*s++) * *wi++;
            d[i] = mean(v);
        }
    }
}

void BoxReducer::Push(const unsigned char* row) {
    if (width_ == 0 || nextRow_ >= srcHeight_) return;
    const int j = nextRow_++;
    Horizontal(row);
    // The output rows this source row reaches: the one left open by the
    // row before, and those that start here.
    for (int y = nextOut_; y < height_ && down_.first[std::size_t(y)] <= j; ++y) {
        const int k = j - down_.first[std::size_t(y)];
        const std::uint32_t wy = down_.weights[std::size_t(down_.at[std::size_t(y)] + k)];
        const bool last = k == down_.count[std::size_t(y)] - 1;
        if (wideDown_) Down(wideAcc_[y & 1].data(), wy, last ? y : -1);
        else Down(acc_[y & 1].data(), wy, last ? y : -1);
    }
}

// Adds the current row with weight wy to an open output row; done >= 0: that
// row is complete and goes out.
template <class Sum>
void BoxReducer::Down(Sum* a, std::uint32_t wy, int done) {
    const std::size_t n = row_.size();
    const std::uint16_t* h = row_.data();
    for (std::size_t i = 0; i < n; ++i) a[i] += Sum(h[i]) * wy;
    if (done < 0) return;
    if (bandCount_ == 0) bandFirst_ = done;
    unsigned char* line = band_.data() + std::size_t(bandCount_++) * n;
    const Sum half = 128 * Sum(srcHeight_);
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<Sum, std::uint32_t>)
            line[i] = static_cast<unsigned char>(downMean_.Of(a[i] + half));
        else
            line[i] = static_cast<unsigned char>((a[i] + half) / (256 * Sum(srcHeight_)));
        a[i] = 0;
    }
    nextOut_ = done + 1;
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

void ReduceDib(const Dib& src, Orientation orientation, int width, int height, Dib& out) {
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
void ReduceDibMiddle(const Dib& src, Orientation orientation, int width, int height, Dib& out) {
    if (&src == &out) {
        Dib copy = src;
        ReduceDibMiddle(copy, orientation, width, height, out);
        return;
    }
    const bool swap = orientation.SwapsSides();
    DrawRect shown = CoverCrop(swap ? src.height : src.width, swap ? src.width : src.height, width, height);
    const int cropW = swap ? shown.height : shown.width, cropH = swap ? shown.width : shown.height;
    const int x0 = (src.width - cropW) / 2, y0 = (src.height - cropH) / 2;
    const int bytes = src.bitsPerPixel / 8;
    BoxReducer reducer(cropW, cropH, bytes, src.palette, orientation, width, height, out);
    for (int y = 0; y < cropH; ++y) reducer.Push(src.Row(y0 + y) + std::size_t(x0) * bytes);
}

}  // namespace lf
