#include "platform/image/bitmap.h"

#include "core/error.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lf {

namespace {

std::uint32_t Get16(const unsigned char* p) { return p[0] | (std::uint32_t(p[1]) << 8); }
std::uint32_t Get32(const unsigned char* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Where the fields lie, counted from the start of the file.
// BITMAPFILEHEADER:
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kInfoAt = 14;  // the info header, after the file header
// BITMAPINFOHEADER (and the larger ones that begin like it):
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kImageSizeAt = 34;
constexpr std::size_t kColorsUsedAt = 46;
constexpr std::size_t kInfoBytes = 40;
// BITMAPCOREHEADER, the OS/2 form with 16-bit sides:
constexpr std::size_t kCoreWidthAt = 18;
constexpr std::size_t kCoreHeightAt = 20;
constexpr std::size_t kCoreBitCountAt = 24;
constexpr std::size_t kCoreBytes = 12;

// The headers this program writes, and where BI_BITFIELDS masks follow a
// BITMAPINFOHEADER.
constexpr std::size_t kHeaderBytes = kInfoAt + kInfoBytes;
constexpr std::size_t kMasksAt = kHeaderBytes;
static_assert(kHeaderBytes == 54, "file header and BITMAPINFOHEADER");

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

struct BmpLayout {
    int width = 0;
    int height = 0;  // positive
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    std::vector<std::uint32_t> palette;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
};

// False for anything this reader does not take (compressed, damaged header).
bool ParseBmp(const std::vector<unsigned char>& b, BmpLayout& out) {
    const std::size_t size = b.size();
    if (size < kCoreBitCountAt + 2 || b[0] != 'B' || b[1] != 'M') return false;
    std::uint32_t infoSize = Get32(&b[kInfoSizeAt]);
    std::uint32_t compression = kBiRgb;
    std::uint32_t clrUsed = 0;
    std::size_t entryBytes = 4;
    long long width = 0, height = 0;
    if (infoSize == kCoreBytes) {
        width = Get16(&b[kCoreWidthAt]);
        height = Get16(&b[kCoreHeightAt]);
        out.bitsPerPixel = static_cast<int>(Get16(&b[kCoreBitCountAt]));
        entryBytes = 3;
    } else if (infoSize >= kInfoBytes && infoSize <= size - kInfoAt) {
        width = static_cast<std::int32_t>(Get32(&b[kWidthAt]));
        height = static_cast<std::int32_t>(Get32(&b[kHeightAt]));
        out.bitsPerPixel = static_cast<int>(Get16(&b[kBitCountAt]));
        compression = Get32(&b[kCompressionAt]);
        clrUsed = Get32(&b[kColorsUsedAt]);
    } else {
        return false;
    }
    if (kInfoAt + std::size_t(infoSize) > size) return false;
    // A height of INT32_MIN has no positive int of its size: refuse it as damaged.
    if (width <= 0 || height == 0 || height < -INT32_MAX) return false;
    out.width = static_cast<int>(width);
    out.topDown = height < 0;
    out.height = static_cast<int>(height < 0 ? -height : height);

    const int bpp = out.bitsPerPixel;
    std::size_t tableAt = kInfoAt + infoSize;
    if (compression == kBiBitfields && (bpp == 16 || bpp == 32)) {
        if (size < kMasksAt + 12) return false;
        for (int i = 0; i < 3; ++i) out.masks[i] = Get32(&b[kMasksAt + 4 * i]);
        if (infoSize == kInfoBytes) tableAt += 12;
    } else if (compression != kBiRgb) {
        return false;
    } else if (bpp == 16) {
        out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
    } else if (bpp == 32) {
        out.masks[0] = 0xFF0000, out.masks[1] = 0xFF00, out.masks[2] = 0xFF;
    }

    if (bpp == 1 || bpp == 4 || bpp == 8) {
        std::size_t most = std::size_t(1) << bpp;
        std::size_t colors = clrUsed == 0 || clrUsed > most ? most : clrUsed;
        if (tableAt + colors * entryBytes > size) return false;
        out.palette.resize(colors);
        for (std::size_t i = 0; i < colors; ++i) {
            const unsigned char* e = &b[tableAt + i * entryBytes];
            out.palette[i] = e[0] | (std::uint32_t(e[1]) << 8) | (std::uint32_t(e[2]) << 16);
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    out.pixelOffset = Get32(&b[kPixelOffsetAt]);
    out.stride = BitmapStride(std::uint64_t(out.width), bpp);
    return true;
}

BmpLayout ParseOrRaise(const std::vector<unsigned char>& file) {
    BmpLayout bmp;
    if (!ParseBmp(file, bmp)) RaiseDecoderError(kJpegNotJpeg);
    return bmp;
}

// One channel of a 16- or 32-bit pixel, scaled to 0..255.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit MaskChannel(std::uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    unsigned char operator()(std::uint32_t pixel) const {
        if (!max) return 0;
        return static_cast<unsigned char>(std::uint64_t((pixel & mask) >> shift) * 255u / max);
    }
};

// One pixel row of 16 or 32 bits through the channel masks.
void MaskedPixels(const unsigned char* s, int bytes, std::size_t count, const MaskChannel& red,
                  const MaskChannel& green, const MaskChannel& blue, unsigned char* d) {
    for (std::size_t x = 0; x < count; ++x, s += bytes, d += 3) {
        std::uint32_t p = bytes == 2 ? Get16(s) : Get32(s);
        d[0] = blue(p);
        d[1] = green(p);
        d[2] = red(p);
    }
}

}  // namespace

void ResetPixels(Dib& d, int width, int height, int bitsPerPixel) {
    const std::size_t stride =
        static_cast<std::size_t>(BitmapStride(std::uint64_t(width), bitsPerPixel));
    const std::size_t bytes = stride * std::size_t(height);
    std::vector<unsigned char> bits = std::move(d.bits);
    d = Dib();
    const std::size_t capacity = bits.capacity();
    if (capacity < bytes || capacity - bytes > bytes / 4) std::vector<unsigned char>().swap(bits);
    bits.assign(bytes, 0);
    d.bits = std::move(bits);
    d.bitsPerPixel = bitsPerPixel;
    d.width = width;
    d.height = height;
    d.stride = static_cast<int>(stride);
}

BitmapInfo ReadBitmapHeader(const std::vector<unsigned char>& file) {
    BmpLayout bmp = ParseOrRaise(file);
    BitmapInfo info;
    info.width = bmp.width;
    info.height = bmp.height;
    info.grey = bmp.bitsPerPixel <= 8 && AllGrey(bmp.palette);
    return info;
}

namespace {

class MemoryBytes : public BitmapBytes {
public:
    explicit MemoryBytes(const std::vector<unsigned char>& b) : b_(b) {}
    std::uint64_t Size() const override { return b_.size(); }
    const std::vector<unsigned char>* Whole() const override { return &b_; }
    const unsigned char* At(std::uint64_t offset, std::size_t n, std::size_t* have) override {
        *have = static_cast<std::size_t>(std::min<std::uint64_t>(n, b_.size() - offset));
        return b_.data() + offset;
    }

private:
    const std::vector<unsigned char>& b_;
};

}  // namespace

void DecodeBitmap(const std::vector<unsigned char>& b, Dib& out) {
    MemoryBytes bytes(b);
    DecodeBitmap(bytes, out);
}

// Rows are read from the file's bytes where they lie; what the file lacks
// stays black. So the output is all a decode allocates, whatever the header
// claims.
void DecodeBitmap(BitmapBytes& file, Dib& out) {
    std::vector<unsigned char> head;
    const std::vector<unsigned char>* whole = file.Whole();
    if (!whole) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kBitmapHeadBytes));
        std::size_t have = 0;
        const unsigned char* p = n ? file.At(0, n, &have) : nullptr;
        head.assign(p, p + have);
    }
    BmpLayout bmp = ParseOrRaise(whole ? *whole : head);
    head = std::vector<unsigned char>();
    const bool paletted = bmp.bitsPerPixel <= 8;
    const int outBits = paletted ? 8 : 24;
    if (!PixelsWithinLimit(bmp.width, bmp.height, outBits)) RaiseDecoderError(kJpegImageTooBig);
    ResetPixels(out, bmp.width, bmp.height, outBits);
    out.palette = bmp.palette;

    const int bpp = bmp.bitsPerPixel;
    const std::uint64_t srcStride = bmp.stride;
    const std::uint64_t size = file.Size();
    const std::size_t width = static_cast<std::size_t>(bmp.width);
    const std::size_t colors = bmp.palette.size();
    const MaskChannel red(bmp.masks[0]), green(bmp.masks[1]), blue(bmp.masks[2]);
    for (int y = 0; y < bmp.height; ++y) {
        std::uint64_t fileRow = bmp.topDown ? std::uint64_t(y) : std::uint64_t(bmp.height - 1 - y);
        std::uint64_t at = bmp.pixelOffset + fileRow * srcStride;
        if (at >= size) continue;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(srcStride, size - at));
        std::size_t have = 0;
        const unsigned char* s = file.At(at, want, &have);
        if (have == 0) continue;
        unsigned char* d = out.Row(y);
        switch (bpp) {
            case 24: std::memcpy(d, s, std::min(width * 3, have)); break;
            case 1:
            case 4:
            case 8: {
                const unsigned mask = (1u << bpp) - 1;
                const std::size_t count = std::min(width, have * 8 / bpp);
                for (std::size_t x = 0; x < count; ++x) {
                    std::size_t bit = x * bpp;
                    unsigned index = (s[bit / 8] >> (8 - bpp - bit % 8)) & mask;
                    d[x] = static_cast<unsigned char>(index < colors ? index : 0);
                }
                break;
            }
            default: {
                const int bytes = bpp / 8;
                const std::size_t whole = std::min(width, have / bytes);
                MaskedPixels(s, bytes, whole, red, green, blue, d);
                // A pixel cut by the end of the file, its missing bytes zero.
                if (whole < width && have % bytes) {
                    unsigned char last[4] = {};
                    std::memcpy(last, s + whole * bytes, have % bytes);
                    MaskedPixels(last, bytes, 1, red, green, blue, d + whole * 3);
                }
                break;
            }
        }
    }
}

std::vector<unsigned char> BitmapHeaders(int width, int height, int bitsPerPixel,
                                         const std::uint32_t* palette, std::size_t colors) {
    std::uint64_t stride = BitmapStride(std::uint64_t(width), bitsPerPixel);
    std::uint64_t image = stride * std::uint64_t(height);
    std::uint64_t offset = kHeaderBytes + 4 * std::uint64_t(colors);
    if (offset + image > 0xFFFFFFFFu) RaiseDecoderError(kJpegImageTooBig);
    std::vector<unsigned char> h(static_cast<std::size_t>(offset), 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(&h[kFileSizeAt], static_cast<std::uint32_t>(offset + image));
    Put32(&h[kPixelOffsetAt], static_cast<std::uint32_t>(offset));
    Put32(&h[kInfoSizeAt], kInfoBytes);
    Put32(&h[kWidthAt], static_cast<std::uint32_t>(width));
    Put32(&h[kHeightAt], static_cast<std::uint32_t>(height));
    Put16(&h[kPlanesAt], 1);
    Put16(&h[kBitCountAt], static_cast<std::uint32_t>(bitsPerPixel));
    Put32(&h[kImageSizeAt], static_cast<std::uint32_t>(image));
    Put32(&h[kColorsUsedAt], static_cast<std::uint32_t>(colors));
    for (std::size_t i = 0; i < colors; ++i) Put32(&h[kHeaderBytes + 4 * i], palette[i] & 0xFFFFFF);
    return h;
}

std::vector<unsigned char> DescribeDib(const Dib& dib) {
    const std::size_t colors = std::min<std::size_t>(dib.palette.size(), 256);
    std::vector<unsigned char> info =
        BitmapHeaders(dib.width, dib.height, dib.bitsPerPixel, dib.palette.data(), colors);
    info.erase(info.begin(), info.begin() + kInfoAt);
    return info;
}

void WriteBitmapFile(const Dib& dib, const FilePath& path) {
    const int width = std::max(dib.width, 0), height = std::max(dib.height, 0);
    const std::size_t rowBytes = (std::size_t(width) * dib.bitsPerPixel + 7) / 8;
    // Not a Dib this program makes: its file cannot be written.
    const bool depthFits = dib.bitsPerPixel == 24 || dib.bitsPerPixel == 8;
    const bool rowsFit =
        height == 0 || (std::size_t(std::max(dib.stride, 0)) >= rowBytes &&
                        dib.bits.size() >= std::size_t(dib.stride) * std::size_t(height));
    if (!depthFits || !rowsFit) Raise("ストリームへの書き込みエラー");
    const std::size_t stride =
        static_cast<std::size_t>(BitmapStride(std::uint64_t(width), dib.bitsPerPixel));
    const std::size_t colors = dib.bitsPerPixel == 8 ? dib.palette.size() : 0;
    std::vector<unsigned char> headers =
        BitmapHeaders(width, height, dib.bitsPerPixel, dib.palette.data(), colors);

    ReplacingFile file(path);
    file.Write(headers.data(), headers.size());
    if (height > 0 && std::size_t(dib.stride) == stride) {
        file.Write(dib.bits.data(), stride * std::size_t(height));
    } else {
        std::vector<unsigned char> row(stride, 0);
        for (int i = 0; i < height; ++i) {  // storage order: bottom row first
            std::memcpy(row.data(), dib.bits.data() + std::size_t(i) * dib.stride, rowBytes);
            file.Write(row.data(), row.size());
        }
    }
    file.Commit(ReplacingFile::Flush::No);
}

bool AllGrey(const std::vector<std::uint32_t>& palette) {
    return std::all_of(palette.begin(), palette.end(), [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    });
}

}  // namespace lf
