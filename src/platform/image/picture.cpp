#include "platform/image/picture.h"

#include "core/error.h"
#include "platform/image/exif.h"
#include "platform/image/file_io.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/orient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>


namespace lf {

namespace {

[[noreturn]] void RaiseDecoderError(int code) { Raise(Format("JPEG エラー #%d", code)); }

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

constexpr std::size_t kHeaderBytes = 54;

// File header and BITMAPINFOHEADER followed by the colour table (b,g,r,0).
std::vector<unsigned char> BitmapHeaders(int width, int height, int bitsPerPixel,
                                         const std::uint32_t* palette, std::size_t colors) {
    std::uint64_t stride = BitmapStride(std::uint64_t(width), bitsPerPixel);
    std::uint64_t image = stride * std::uint64_t(height);
    std::uint64_t offset = kHeaderBytes + 4 * std::uint64_t(colors);
    if (offset + image > 0xFFFFFFFFu) throw std::invalid_argument("bitmap too large for a file");
    std::vector<unsigned char> h(static_cast<std::size_t>(offset), 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(&h[2], static_cast<std::uint32_t>(offset + image));
    Put32(&h[10], static_cast<std::uint32_t>(offset));
    Put32(&h[14], 40);
    Put32(&h[18], static_cast<std::uint32_t>(width));
    Put32(&h[22], static_cast<std::uint32_t>(height));
    Put16(&h[26], 1);
    Put16(&h[28], static_cast<std::uint32_t>(bitsPerPixel));
    Put32(&h[34], static_cast<std::uint32_t>(image));
    Put32(&h[46], static_cast<std::uint32_t>(colors));
    for (std::size_t i = 0; i < colors; ++i) Put32(&h[kHeaderBytes + 4 * i], palette[i] & 0xFFFFFF);
    return h;
}

// ---- Windows bitmap input ----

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
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return false;
    std::uint32_t infoSize = Get32(&b[14]);
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    std::size_t entryBytes = 4;
    long long width = 0, height = 0;
    if (infoSize == 12) {  // BITMAPCOREHEADER
        width = Get16(&b[18]);
        height = Get16(&b[20]);
        out.bitsPerPixel = static_cast<int>(Get16(&b[24]));
        entryBytes = 3;
    } else if (infoSize >= 40 && infoSize <= size - 14) {
        width = static_cast<std::int32_t>(Get32(&b[18]));
        height = static_cast<std::int32_t>(Get32(&b[22]));
        out.bitsPerPixel = static_cast<int>(Get16(&b[28]));
        compression = Get32(&b[30]);
        clrUsed = Get32(&b[46]);
    } else {
        return false;
    }
    if (14 + std::size_t(infoSize) > size) return false;
    // A height of INT32_MIN has no positive int of its size: refuse it as damaged.
    if (width <= 0 || height == 0 || height < -INT32_MAX) return false;
    out.width = static_cast<int>(width);
    out.topDown = height < 0;
    out.height = static_cast<int>(height < 0 ? -height : height);

    const int bpp = out.bitsPerPixel;
    std::size_t tableAt = 14 + infoSize;
    if (compression == 3 && (bpp == 16 || bpp == 32)) {  // BI_BITFIELDS
        if (size < 66) return false;
        for (int i = 0; i < 3; ++i) out.masks[i] = Get32(&b[54 + 4 * i]);
        if (infoSize == 40) tableAt += 12;
    } else if (compression != 0) {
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
    out.pixelOffset = Get32(&b[10]);
    out.stride = BitmapStride(std::uint64_t(out.width), bpp);
    return true;
}

// Readies d for a new photo's pixels, all zero. A buffer is reused only
// while it fits and is not much larger; otherwise it is freed before the new
// one is allocated, so the program never holds two photos' pixels at once.
void ResetPixels(Dib& d, int width, int height, int bitsPerPixel) {
    const std::size_t stride = static_cast<std::size_t>(BitmapStride(std::uint64_t(width), bitsPerPixel));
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

bool GreyPalette(const std::vector<std::uint32_t>& palette) {
    return std::all_of(palette.begin(), palette.end(), [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    });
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

// Rows are read from the file's bytes where they lie; what the file lacks
// stays black. So the output is all a decode allocates, whatever the header
// claims.
void DecodeBmp(const std::vector<unsigned char>& b, Dib& out) {
    BmpLayout bmp;
    if (!ParseBmp(b, bmp)) RaiseDecoderError(kJpegNotJpeg);
    const bool paletted = bmp.bitsPerPixel <= 8;
    const int outBits = paletted ? 8 : 24;
    if (!PixelsWithinLimit(bmp.width, bmp.height, outBits)) RaiseDecoderError(kJpegImageTooBig);
    ResetPixels(out, bmp.width, bmp.height, outBits);
    out.palette = bmp.palette;

    const int bpp = bmp.bitsPerPixel;
    const std::uint64_t srcStride = bmp.stride;
    const std::size_t width = static_cast<std::size_t>(bmp.width);
    const std::size_t colors = bmp.palette.size();
    const MaskChannel red(bmp.masks[0]), green(bmp.masks[1]), blue(bmp.masks[2]);
    for (int y = 0; y < bmp.height; ++y) {
        std::uint64_t fileRow = bmp.topDown ? std::uint64_t(y) : std::uint64_t(bmp.height - 1 - y);
        std::uint64_t at = bmp.pixelOffset + fileRow * srcStride;
        if (at >= b.size()) continue;
        const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(srcStride, b.size() - at));
        const unsigned char* s = &b[static_cast<std::size_t>(at)];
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

// ---- JPEG sinks ----

// Decodes straight into the Dib's bottom-up rows; a turned photo's rows go
// through a band that OrientRows places.
struct DibSink {
    Dib dib;
    int orientation = kOrientationUpright;
    std::vector<unsigned char> band;
    std::size_t bandStride = 0;
    int srcWidth = 0;
    int srcHeight = 0;
    int bandRows = 0;
    std::exception_ptr error;

    bool Turned() const { return orientation != kOrientationUpright; }

    static int Begin(void* c, const JpegFrame* f) {
        DibSink* self = static_cast<DibSink*>(c);
        try {
            Dib& d = self->dib;
            const bool swap = OrientationSwapsSides(self->orientation);
            const int width = swap ? f->height : f->width;
            const int height = swap ? f->width : f->height;
            // The limit holds for the turned rows, whose padding differs.
            if (!PixelsWithinLimit(std::uint64_t(width), std::uint64_t(height), f->channels * 8))
                RaiseDecoderError(kJpegImageTooBig);
            ResetPixels(d, width, height, f->channels * 8);
            for (int i = 0; i < f->colors; ++i) d.palette.push_back(std::uint32_t(f->grey[i]) * 0x010101u);
            if (self->Turned()) {
                self->srcWidth = f->width;
                self->srcHeight = f->height;
                self->bandStride = std::size_t(f->width) * std::size_t(f->channels);
                self->band.assign(self->bandStride * std::size_t(self->bandRows), 0);
            }
        } catch (...) {
            self->error = std::current_exception();
            return 1;
        }
        return 0;
    }
    static int Rows(void* c, int y0, int, unsigned char** first, std::ptrdiff_t* step) {
        DibSink* self = static_cast<DibSink*>(c);
        if (self->Turned()) {
            *first = self->band.data();
            *step = std::ptrdiff_t(self->bandStride);
            return 0;
        }
        Dib& d = self->dib;
        *first = d.Row(y0);
        *step = -std::ptrdiff_t(d.stride);
        return 0;
    }
    static int RowsDone(void* c, int y0, int count) {
        DibSink* self = static_cast<DibSink*>(c);
        if (self->Turned())
            OrientRows(self->band.data(), std::ptrdiff_t(self->bandStride), y0, count, self->srcWidth,
                       self->srcHeight, self->dib.bitsPerPixel / 8, self->orientation, self->dib);
        return 0;
    }
};

// Streams bands of rows to their bottom-up place in the bitmap file.
struct FileSink {
    const FilePath* path = nullptr;
    std::optional<ReplacingFile> file;
    std::vector<unsigned char> band;
    std::uint64_t pixelOffset = 0;
    std::size_t stride = 0;
    int height = 0;
    int bandRows = 0;
    std::exception_ptr error;

    static int Begin(void* c, const JpegFrame* f) {
        FileSink* self = static_cast<FileSink*>(c);
        try {
            std::vector<std::uint32_t> palette;
            for (int i = 0; i < f->colors; ++i) palette.push_back(std::uint32_t(f->grey[i]) * 0x010101u);
            std::vector<unsigned char> headers =
                BitmapHeaders(f->width, f->height, f->channels * 8, palette.data(), palette.size());
            self->pixelOffset = headers.size();
            self->stride = static_cast<std::size_t>(BitmapStride(std::uint64_t(f->width), f->channels * 8));
            self->height = f->height;
            self->band.assign(self->stride * std::size_t(self->bandRows), 0);
            self->file.emplace(*self->path);
            self->file->Write(headers.data(), headers.size());
        } catch (...) {
            self->error = std::current_exception();
            return 1;
        }
        return 0;
    }
    static int Rows(void* c, int, int count, unsigned char** first, std::ptrdiff_t* step) {
        FileSink* self = static_cast<FileSink*>(c);
        // Row y0 last: the band then is the file's bytes in order.
        *first = self->band.data() + std::size_t(count - 1) * self->stride;
        *step = -std::ptrdiff_t(self->stride);
        return 0;
    }
    static int RowsDone(void* c, int y0, int count) {
        FileSink* self = static_cast<FileSink*>(c);
        try {
            std::size_t skip = std::size_t(std::min(self->bandRows, self->height - y0) - count);
            std::uint64_t at =
                self->pixelOffset + std::uint64_t(self->height - y0 - count) * self->stride;
            self->file->WriteAt(at, self->band.data() + skip * self->stride,
                                std::size_t(count) * self->stride);
        } catch (...) {
            self->error = std::current_exception();
            return 1;
        }
        return 0;
    }
};

// Rows per band written to the file: about 1 MiB.
int BandRows(int width, int channels) {
    std::uint64_t stride = BitmapStride(std::uint64_t(width > 0 ? width : 1), channels * 8);
    std::uint64_t rows = (std::uint64_t(1) << 20) / stride;
    return static_cast<int>(std::clamp<std::uint64_t>(rows, 16, 256));
}

void FinishDecode(int code, const std::exception_ptr& error) {
    if (code == kJpegSinkFailed && error) std::rethrow_exception(error);
    if (code != 0) RaiseDecoderError(code);
}

const unsigned char* DataOf(const std::shared_ptr<const std::vector<unsigned char>>& bytes) {
    return bytes && !bytes->empty() ? bytes->data() : nullptr;
}
std::size_t SizeOf(const std::shared_ptr<const std::vector<unsigned char>>& bytes) {
    return bytes ? bytes->size() : 0;
}

}  // namespace

void Photo::LoadFromFile(const std::string& path) {
    LoadFromBytes(std::make_shared<const std::vector<unsigned char>>(ReadWholeFile(path)));
}

void Photo::LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes) {
    Format format = Format::None;
    int width = 0, height = 0;
    bool grey = false;
    int orientation = kOrientationUpright;
    if (bytes && !bytes->empty()) {
        if (bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M') {
            BmpLayout bmp;
            if (!ParseBmp(*bytes, bmp)) RaiseDecoderError(kJpegNotJpeg);
            format = Format::Bitmap;
            width = bmp.width;
            height = bmp.height;
            grey = bmp.bitsPerPixel <= 8 && GreyPalette(bmp.palette);
        } else {
            JpegHeader header;
            int code = ReadJpegHeader(bytes->data(), bytes->size(), &header);
            if (code != 0) RaiseDecoderError(code);
            format = Format::Jpeg;
            width = header.width;
            height = header.height;
            grey = header.color == JpegColor::Gray;
            // A damaged or missing tag shows the photo as stored.
            if (int o = JpegOrientation(bytes->data(), bytes->size())) orientation = o;
            if (OrientationSwapsSides(orientation)) std::swap(width, height);
        }
    }
    bytes_ = std::move(bytes);
    format_ = format;
    width_ = width;
    height_ = height;
    grayscale_ = grey;
    orientation_ = orientation;
}

void Photo::Decode(Dib& out) const {
    try {
        if (format_ == Format::Bitmap) {
            DecodeBmp(*bytes_, out);
            return;
        }
        // A 0 x 0 photo goes to the JPEG decoder too, which rejects empty
        // input. The caller's buffer is reused when it suits: a fresh one of
        // tens of megabytes costs more in page faults than a small decode.
        DibSink sink;
        sink.dib = std::move(out);
        sink.orientation = orientation_;
        sink.bandRows = 64;
        JpegSink s{&sink, sink.bandRows, &DibSink::Begin, &DibSink::Rows, &DibSink::RowsDone};
        FinishDecode(DecodeJpeg(DataOf(bytes_), SizeOf(bytes_), &s), sink.error);
        out = std::move(sink.dib);
    } catch (...) {
        out = Dib();
        throw;
    }
}

void Photo::SaveAsBitmap(const FilePath& path) const {
    // A turned photo's rows reach the file in another order than they
    // decode: hold the pixels once, for this call only.
    if (format_ == Format::Bitmap || orientation_ != kOrientationUpright) {
        Dib dib;
        Decode(dib);
        WriteBitmapFile(dib, path);
        return;
    }
    FileSink sink;
    sink.path = &path;
    sink.bandRows = BandRows(width_, grayscale_ ? 1 : 3);
    JpegSink s{&sink, sink.bandRows, &FileSink::Begin, &FileSink::Rows, &FileSink::RowsDone};
    FinishDecode(DecodeJpeg(DataOf(bytes_), SizeOf(bytes_), &s), sink.error);
    sink.file->Commit(ReplacingFile::Flush::No);
}

void WriteBitmapFile(const Dib& dib, const FilePath& path) {
    if (dib.bitsPerPixel != 24 && dib.bitsPerPixel != 8)
        throw std::invalid_argument("bitmap must have 24 or 8 bits per pixel");
    const int width = std::max(dib.width, 0), height = std::max(dib.height, 0);
    const std::size_t stride = static_cast<std::size_t>(BitmapStride(std::uint64_t(width), dib.bitsPerPixel));
    const std::size_t rowBytes = (std::size_t(width) * dib.bitsPerPixel + 7) / 8;
    if (height > 0 && (std::size_t(std::max(dib.stride, 0)) < rowBytes ||
                       dib.bits.size() < std::size_t(dib.stride) * std::size_t(height)))
        throw std::invalid_argument("bitmap rows do not match its size");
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
