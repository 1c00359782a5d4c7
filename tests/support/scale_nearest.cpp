#include "support/scale_nearest.h"

#include <cstring>
#include <utility>

namespace lf {

void ScaleNearest(const Dib& src, int width, int height, Dib& out) {
    if (src.empty() || width <= 0 || height <= 0) {
        out = Dib();
        return;
    }
    if (!PixelsWithinLimit(std::uint64_t(width), std::uint64_t(height), 24))
        RaiseDecoderError(kJpegImageTooBig);
    Dib dst;
    dst.width = width;
    dst.height = height;
    dst.bitsPerPixel = 24;
    dst.stride = static_cast<int>(BitmapStride(std::uint64_t(width), 24));
    dst.bits.resize(std::size_t(dst.stride) * std::size_t(height));

    const bool paletted = src.bitsPerPixel == 8;
    std::vector<std::uint32_t> xmap(static_cast<std::size_t>(width));
    for (int dx = 0; dx < width; ++dx) {
        std::uint32_t sx = static_cast<std::uint32_t>(std::uint64_t(dx) * src.width / width);
        xmap[std::size_t(dx)] = paletted ? sx : sx * 3;
    }
    unsigned char lut[256 * 3] = {};
    if (paletted)
        for (std::size_t i = 0; i < src.palette.size() && i < 256; ++i) {
            lut[i * 3] = static_cast<unsigned char>(src.palette[i]);
            lut[i * 3 + 1] = static_cast<unsigned char>(src.palette[i] >> 8);
            lut[i * 3 + 2] = static_cast<unsigned char>(src.palette[i] >> 16);
        }

    const std::size_t rowBytes = std::size_t(width) * 3;
    long long previous = -1;
    for (int dy = 0; dy < height; ++dy) {
        long long sy = static_cast<long long>(std::uint64_t(dy) * src.height / height);
        unsigned char* d = dst.Row(dy);
        if (sy == previous) {
            std::memcpy(d, dst.Row(dy - 1), rowBytes);
            continue;
        }
        previous = sy;
        const unsigned char* s = src.Row(static_cast<int>(sy));
        if (paletted) {
            for (int dx = 0; dx < width; ++dx, d += 3) {
                const unsigned char* c = lut + s[xmap[std::size_t(dx)]] * 3;
                d[0] = c[0], d[1] = c[1], d[2] = c[2];
            }
        } else {
            for (int dx = 0; dx < width; ++dx, d += 3) {
                const unsigned char* c = s + xmap[std::size_t(dx)];
                d[0] = c[0], d[1] = c[1], d[2] = c[2];
            }
        }
    }
    out = std::move(dst);
}

}  // namespace lf
