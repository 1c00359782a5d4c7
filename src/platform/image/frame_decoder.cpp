#include "platform/image/frame_decoder.h"

#include "platform/image/exif.h"
#include "platform/image/orient.h"

#include <algorithm>

namespace lf {

namespace {

FrameOpener g_opener = nullptr;

// Rows asked of the decoder at a time: the whole frame is never held twice.
constexpr int kBandRows = 64;

// A premultiplied channel over the background's: c + bg * (255 - a) / 255.
inline unsigned char Over(unsigned c, unsigned alpha, unsigned bg) {
    unsigned t = bg * (255 - alpha) + 128;
    unsigned v = c + ((t + (t >> 8)) >> 8);
    return static_cast<unsigned char>(v > 255 ? 255 : v);
}

void ToBgr(const unsigned char* in, unsigned char* out, int width, std::uint32_t background) {
    const unsigned bb = background & 0xFF, bg = (background >> 8) & 0xFF, br = (background >> 16) & 0xFF;
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned a = in[3];
        if (a == 255) {
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
        } else {
            out[0] = Over(in[0], a, bb);
            out[1] = Over(in[1], a, bg);
            out[2] = Over(in[2], a, br);
        }
    }
}

// A grey frame is opaque and its channels are equal.
void ToGrey(const unsigned char* in, unsigned char* out, int width) {
    for (int x = 0; x < width; ++x, in += 4) out[x] = in[1];
}

}  // namespace

int IconEntryToShow(const unsigned char* data, std::size_t size) {
    // ICONDIR: reserved 0, type 1 (2 is a cursor), count; 16 bytes an entry.
    if (size < 6 || data[0] || data[1] || data[2] != 1 || data[3]) return -1;
    const std::size_t count = std::min<std::size_t>(
        {std::size_t(data[4] | (data[5] << 8)), std::size_t(kIconEntriesRead), (size - 6) / 16});
    int best = -1;
    unsigned bestArea = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = data + 6 + 16 * i;
        const unsigned w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
        if (best < 0 || w * h > bestArea) best = int(i), bestArea = w * h;
    }
    return best;
}

void SetFrameOpener(FrameOpener opener) { g_opener = opener; }
FrameOpener CurrentFrameOpener() { return g_opener; }

void CheckFrameSize(const FrameInfo& info) {
    // Turned or not, the rows hold the same pixels; only their padding differs.
    const int bits = info.grey ? 8 : 24;
    const std::uint64_t w = std::uint64_t(std::max(info.width, 0));
    const std::uint64_t h = std::uint64_t(std::max(info.height, 0));
    if (!PixelsWithinLimit(w, h, bits) || !PixelsWithinLimit(h, w, bits) ||
        !PixelsWithinLimit(w, kBandRows, 32))
        RaiseDecoderError(kJpegImageTooBig);
}

std::uint64_t GifFramePixels(const unsigned char* data, std::size_t size) {
    if (size < 13 || data[0] != 'G' || data[1] != 'I' || data[2] != 'F' || data[3] != '8') return 0;
    auto colourTable = [](unsigned char packed) {
        return packed & 0x80 ? std::size_t(3) << ((packed & 7) + 1) : 0;
    };
    std::size_t at = 13 + colourTable(data[10]);
    // Data sub-blocks: a length byte and that many bytes, up to a zero length.
    auto skipBlocks = [&] {
        while (at < size && data[at] != 0) at += std::size_t(data[at]) + 1;
        ++at;
    };
    std::uint64_t pixels = 0;
    while (at < size) {
        const unsigned char kind = data[at++];
        if (kind == 0x21) {
            ++at;  // the extension's label
            skipBlocks();
        } else if (kind == 0x2C) {
            if (at + 9 > size) break;
            const unsigned w = data[at + 4] | (data[at + 5] << 8), h = data[at + 6] | (data[at + 7] << 8);
            pixels += std::uint64_t(w) * h;
            at += 9 + colourTable(data[at + 8]) + 1;  // and the LZW code size
            skipBlocks();
        } else {
            break;  // the trailer, or data no decoder reads on from
        }
    }
    return pixels;
}

std::uint64_t SystemDecoderHolds(const std::vector<unsigned char>& bytes) {
    const std::uint64_t held = bytes.size() + GifFramePixels(bytes.data(), bytes.size());
    if (held > kMaxPixelBytes) RaiseDecoderError(kJpegImageTooBig);
    return held;
}

void CheckSystemDecode(const FrameInfo& info, std::uint64_t held) {
    CheckFrameSize(info);
    const std::uint64_t w = std::uint64_t(info.width), h = std::uint64_t(info.height);
    const std::uint64_t rows = BitmapStride(w, info.grey ? 8 : 24) * h;
    if (held + 4 * w * h + rows > kMaxPixelBytes) RaiseDecoderError(kJpegImageTooBig);
}

std::uint32_t DecodeFrame(FrameDecoder& decoder, std::uint32_t background, Dib& out,
                          FrameRows turn) {
    const FrameInfo info = decoder.Info();
    CheckFrameSize(info);
    const Orientation orientation =
        turn == FrameRows::Shown ? Orientation(info.orientation) : kOrientationUpright;
    const bool swap = orientation.SwapsSides();
    const int bytes = info.grey ? 1 : 3;
    ResetPixels(out, swap ? info.height : info.width, swap ? info.width : info.height, bytes * 8);
    if (out.empty()) return 0;
    if (info.grey)
        for (std::uint32_t level = 0; level < 256; ++level) out.palette.push_back(level * 0x010101u);

    const int rows = std::min(kBandRows, info.height);
    const std::size_t inStride = std::size_t(info.width) * 4;
    const std::size_t packedStride = std::size_t(info.width) * std::size_t(bytes);
    std::vector<unsigned char> in(inStride * std::size_t(rows));
    std::vector<unsigned char> packed(packedStride * std::size_t(rows));
    for (int y0 = 0; y0 < info.height; y0 += rows) {
        const int count = std::min(rows, info.height - y0);
        if (std::uint32_t code = decoder.CopyRows(y0, count, in.data(), inStride)) {
            out = Dib();
            return code;
        }
        for (int i = 0; i < count; ++i) {
            const unsigned char* s = in.data() + std::size_t(i) * inStride;
            unsigned char* d = packed.data() + std::size_t(i) * packedStride;
            if (info.grey) ToGrey(s, d, info.width);
            else ToBgr(s, d, info.width, background);
        }
        OrientRows(packed.data(), std::ptrdiff_t(packedStride), y0, count, info.width, info.height,
                   bytes, orientation, out);
    }
    return 0;
}

}  // namespace lf
