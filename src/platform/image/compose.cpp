#include "platform/image/compose.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "platform/image/reduce.h"

namespace lf {

namespace {

void CheckCancel(const std::atomic<bool>* cancel) {
    if (cancel && cancel->load(std::memory_order_relaxed)) throw DecodeCancelled();
}

void MakeRgb(Dib& d, int width, int height) {
    if (!PixelsWithinLimit(std::uint64_t(width), std::uint64_t(height), 24))
        RaiseDecoderError(kJpegImageTooBig);
    ResetPixels(d, width, height, 24);
}

// A Dib's pixel as B, G, R, whatever its depth.
struct Pixels {
    const Dib& dib;
    unsigned char lut[256 * 3] = {};
    explicit Pixels(const Dib& d) : dib(d) {
        for (int i = 0; i < 256; ++i) {
            std::uint32_t c = i < static_cast<int>(d.palette.size()) ? d.palette[std::size_t(i)]
                                                                       : std::uint32_t(i) * 0x010101u;
            lut[3 * i] = c & 0xFF;
            lut[3 * i + 1] = (c >> 8) & 0xFF;
            lut[3 * i + 2] = (c >> 16) & 0xFF;
        }
    }
    // count pixels of row y from x on, as B,G,R into to.
    void Copy(int x, int y, int count, unsigned char* to) const {
        const unsigned char* row = dib.Row(y);
        if (dib.bitsPerPixel == 24) {
            std::memcpy(to, row + std::size_t(x) * 3, std::size_t(count) * 3);
            return;
        }
        for (int i = 0; i < count; ++i) std::memcpy(to + 3 * i, lut + 3 * row[x + i], 3);
    }
};

// Three box passes of radius r along one axis of n samples (stride apart),
// the edges held: close to a Gaussian, in constant time per sample.
void BoxPasses(std::uint16_t* line, int n, std::ptrdiff_t stride, int r, std::vector<std::uint16_t>& tmp) {
    tmp.resize(std::size_t(n));
    const int width = 2 * r + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < n; ++i) tmp[std::size_t(i)] = line[i * stride];
        auto at = [&](int i) { return std::uint32_t(tmp[std::size_t(std::clamp(i, 0, n - 1))]); };
        std::uint32_t sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < n; ++i) {
            line[i * stride] = static_cast<std::uint16_t>((sum + width / 2) / width);
            sum += at(i + r + 1);
            sum -= at(i - r);
        }
    }
}

// 4 x 4 ordered dither thresholds, in 1/64 of a level.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void BlurredBars(const Dib& fitted, PixelSize monitor, Dib& out, const std::atomic<bool>* cancel) {
    const int mw = monitor.width, mh = monitor.height;
    MakeRgb(out, std::max(mw, 1), std::max(mh, 1));
    if (fitted.empty() || mw <= 0 || mh <= 0) return;
    // The part of the photo of the monitor's shape, as a fill would show it.
    int cw = fitted.width, ch = fitted.height;
    if (std::int64_t(cw) * mh > std::int64_t(mw) * ch) cw = std::max(1, int(std::int64_t(ch) * mw / mh));
    else ch = std::max(1, int(std::int64_t(cw) * mh / mw));
    Dib part;
    MakeRgb(part, cw, ch);
    {
        Pixels px(fitted);
        const int x0 = (fitted.width - cw) / 2, y0 = (fitted.height - ch) / 2;
        for (int y = 0; y < ch; ++y) px.Copy(x0, y0 + y, cw, part.Row(y));
    }
    const PixelSize small = BarsSize(monitor);
    Dib reduced;
    ReduceDib(part, 1, small.width, small.height, reduced);
    part = Dib();
    const int sw = reduced.width, sh = reduced.height;
    // The small picture in 1/64 of a level, blurred across and down.
    std::vector<std::uint16_t> plane(std::size_t(sw) * sh * 3);
    Pixels rp(reduced);
    std::vector<unsigned char> row(std::size_t(sw) * 3);
    for (int y = 0; y < sh; ++y) {
        rp.Copy(0, y, sw, row.data());
        for (std::size_t i = 0; i < row.size(); ++i)
            plane[std::size_t(y) * sw * 3 + i] = static_cast<std::uint16_t>(row[i] << 6);
    }
    reduced = Dib();
    const int r = BarsRadius(monitor, small);
    std::vector<std::uint16_t> tmp;
    for (int y = 0; y < sh; ++y)
        for (int c = 0; c < 3; ++c) BoxPasses(&plane[std::size_t(y) * sw * 3 + c], sw, 3, r, tmp);
    for (int x = 0; x < sw; ++x)
        for (int c = 0; c < 3; ++c)
            BoxPasses(&plane[std::size_t(x) * 3 + c], sh, std::ptrdiff_t(sw) * 3, r, tmp);
    // Enlarged by the pixel centres, bilinear in 16.16, darkened to 60 %
    // (154/256) before the one rounding to 8 bits.
    std::vector<int> x0s(static_cast<std::size_t>(mw)), fxs(static_cast<std::size_t>(mw));
    for (int x = 0; x < mw; ++x) {
        std::int64_t sx = ((2 * std::int64_t(x) + 1) * sw * 32768) / mw - 32768;
        sx = std::clamp<std::int64_t>(sx, 0, std::int64_t(sw - 1) << 16);
        x0s[std::size_t(x)] = int(sx >> 16);
        fxs[std::size_t(x)] = int(sx & 0xFFFF);
    }
    for (int y = 0; y < mh; ++y) {
        if ((y & 63) == 0) CheckCancel(cancel);
        std::int64_t sy = ((2 * std::int64_t(y) + 1) * sh * 32768) / mh - 32768;
        sy = std::clamp<std::int64_t>(sy, 0, std::int64_t(sh - 1) << 16);
        const int y0 = int(sy >> 16), y1 = std::min(y0 + 1, sh - 1);
        const std::int64_t fy = sy & 0xFFFF;
        const std::uint16_t* a = &plane[std::size_t(y0) * sw * 3];
        const std::uint16_t* b = &plane[std::size_t(y1) * sw * 3];
        unsigned char* to = out.Row(y);
        for (int x = 0; x < mw; ++x) {
            const int x0 = x0s[std::size_t(x)], x1 = std::min(x0 + 1, sw - 1);
            const std::int64_t fx = fxs[std::size_t(x)];
            const int dither = kBayer[y & 3][x & 3] * 4 + 2;
            for (int c = 0; c < 3; ++c) {
                std::int64_t top = a[3 * x0 + c] * (65536 - fx) + a[3 * x1 + c] * fx;
                std::int64_t bottom = b[3 * x0 + c] * (65536 - fx) + b[3 * x1 + c] * fx;
                std::int64_t v = (top * (65536 - fy) + bottom * fy) >> 32;  // 1/64 level
                v = (v * 154) >> 8;
                to[3 * x + c] = static_cast<unsigned char>(std::min<std::int64_t>((v + dither) >> 6, 255));
            }
        }
    }
}

void ComposeDesktop(const std::vector<DesktopPhoto>& photos, const DesktopBitmap& bitmap,
                    std::uint32_t background, const FilePath& path, const std::atomic<bool>* cancel,
                    const CaptionGlyphs* glyphs) {
    const int W = bitmap.width, H = bitmap.height;
    if (W <= 0 || H <= 0) Raise("ストリームへの書き込みエラー");
    Dib canvas;
    MakeRgb(canvas, W, H);
    const unsigned char back[3] = {static_cast<unsigned char>(background & 0xFF),
                                   static_cast<unsigned char>((background >> 8) & 0xFF),
                                   static_cast<unsigned char>((background >> 16) & 0xFF)};
    for (int y = 0; y < H; ++y) {
        unsigned char* row = canvas.Row(y);
        for (int x = 0; x < W; ++x) std::memcpy(row + 3 * x, back, 3);
    }
    // Each monitor at its place in the virtual screen; the turn Windows
    // needs comes as the rows are written.
    for (const DesktopPhoto& d : photos) {
        CheckCancel(cancel);
        const ScreenRect& m = d.monitor;
        const PixelSize size{m.right - m.left, m.bottom - m.top};
        const int ox = m.left - bitmap.desktop.left, oy = m.top - bitmap.desktop.top;
        if (!d.photo || size.width <= 0 || size.height <= 0 || ox < 0 || oy < 0 ||
            ox + size.width > W || oy + size.height > H)
            continue;
        const MonitorPicture place =
            PlacePhoto(d.fill, {d.photo->Width(), d.photo->Height()}, size);
        if (place.scaled.width <= 0 || place.scaled.height <= 0) continue;
        Dib scaled;
        d.photo->DecodeAtSize(place.scaled.width, place.scaled.height, scaled, background);
        if (d.fill == MonitorFill::Whole) {
            Dib bars;
            BlurredBars(scaled, size, bars, cancel);
            for (int y = 0; y < size.height; ++y)
                std::memcpy(canvas.Row(oy + y) + std::size_t(ox) * 3, bars.Row(y), std::size_t(size.width) * 3);
        }
        Pixels px(scaled);
        const int cw = place.crop.right - place.crop.left;
        for (int y = 0; y < place.crop.bottom - place.crop.top; ++y)
            px.Copy(place.crop.left, place.crop.top + y, cw,
                    canvas.Row(oy + place.at.top + y) + std::size_t(ox + place.at.left) * 3);
        if (glyphs && !d.caption.empty()) {
            // Above the taskbar, within the monitor.
            const bool known = d.work.right > d.work.left && d.work.bottom > d.work.top;
            ScreenRect w = known ? d.work : m;
            w = {std::max(w.left, m.left), std::max(w.top, m.top), std::min(w.right, m.right),
                 std::min(w.bottom, m.bottom)};
            StampCaption(canvas, *glyphs, d.caption,
                         {w.left - bitmap.desktop.left, w.top - bitmap.desktop.top,
                          w.right - bitmap.desktop.left, w.bottom - bitmap.desktop.top});
        }
    }
    CheckCancel(cancel);
    if (bitmap.shiftX == 0 && bitmap.shiftY == 0) {
        WriteBitmapFile(canvas, path);
        return;
    }
    // Bitmap pixel (c, r) shows canvas pixel (c - shiftX, r - shiftY), both
    // taken round the edges.
    const std::size_t stride = std::size_t(canvas.stride);
    std::vector<unsigned char> headers = BitmapHeaders(W, H, 24, nullptr, 0);
    std::vector<unsigned char> row(stride, 0);
    const std::size_t sx = std::size_t(bitmap.shiftX % W), rowBytes = std::size_t(W) * 3;
    ReplacingFile file(path);
    file.Write(headers.data(), headers.size());
    for (int r = H - 1; r >= 0; --r) {  // bottom row first
        const unsigned char* from = canvas.Row(((r - bitmap.shiftY) % H + H) % H);
        std::memcpy(row.data() + sx * 3, from, rowBytes - sx * 3);
        std::memcpy(row.data(), from + rowBytes - sx * 3, sx * 3);
        file.Write(row.data(), row.size());
    }
    file.Commit(ReplacingFile::Flush::No);
}

}  // namespace lf
