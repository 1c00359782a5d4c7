#include "platform/image/row_sinks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/image/limits.h"

namespace lf {

namespace {

// The palette of a greyscale decode: its levels as 0x00RRGGBB.
std::vector<std::uint32_t> GreyPalette(const JpegFrame& frame) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < frame.colors; ++i)
        palette.push_back(std::uint32_t(frame.grey[i]) * 0x010101u);
    return palette;
}

// Turned a quarter, a band's rows are a run of source columns: each source
// row gives a short contiguous piece of every band row.
template <int B>
void GatherBand(const RawSink& src, int orientation, int ylo, int yhi, unsigned char* band,
                std::size_t outStride) {
    const int w = src.width, h = src.height;
    const unsigned char* base = src.pixels.get();
    if (!OrientationSwapsSides(orientation)) {
        const bool flip = orientation == 3 || orientation == 4;
        const bool mirror = orientation == 2 || orientation == 3;
        for (int y = ylo; y < yhi; ++y) {
            const unsigned char* s = base + std::size_t(flip ? h - 1 - y : y) * src.stride;
            unsigned char* d = band + std::size_t(yhi - 1 - y) * outStride;
            if (!mirror) {
                std::memcpy(d, s, std::size_t(w) * B);
                continue;
            }
            const unsigned char* p = s + std::size_t(w - 1) * B;
            for (int x = 0; x < w; ++x, p -= B, d += B) std::memcpy(d, p, B);
        }
        return;
    }
    // Shown W = h wide: shown column X is source row X (5, 8) or h-1-X (6, 7);
    // shown row Y is source column Y (5, 6) or w-1-Y (7, 8).
    const bool rowFromLeft = orientation == 5 || orientation == 8;
    const bool columnFromTop = orientation == 5 || orientation == 6;
    const int n = yhi - ylo;
    // Tiles of 16 source rows: the reads are 16 streams along those rows,
    // the writes runs of 16 pixels along each band row.
    constexpr int kTile = 16;
    const unsigned char* rows[kTile];
    for (int x0 = 0; x0 < h; x0 += kTile) {
        const int m = std::min(kTile, h - x0);
        for (int k = 0; k < m; ++k) {
            const int x = x0 + k;
            rows[k] = base + std::size_t(rowFromLeft ? x : h - 1 - x) * src.stride;
        }
        for (int i = 0; i < n; ++i) {
            const int column = columnFromTop ? ylo + i : w - 1 - (ylo + i);
            const std::size_t at = std::size_t(column) * B;
            unsigned char* d = band + std::size_t(n - 1 - i) * outStride + std::size_t(x0) * B;
            for (int k = 0; k < m; ++k, d += B) std::memcpy(d, rows[k] + at, B);
        }
    }
}

}  // namespace

JpegSink DibSink::Callbacks() { return {this, bandRows, &Begin, &Rows, &RowsDone}; }

int DibSink::Begin(void* c, const JpegFrame* f) {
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
        d.palette = GreyPalette(*f);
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

int DibSink::Rows(void* c, int y0, int, unsigned char** first, std::ptrdiff_t* step) {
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

int DibSink::RowsDone(void* c, int y0, int count) {
    DibSink* self = static_cast<DibSink*>(c);
    if (self->Turned())
        OrientRows(self->band.data(), std::ptrdiff_t(self->bandStride), y0, count,
                   self->srcWidth, self->srcHeight, self->dib.bitsPerPixel / 8,
                   self->orientation, self->dib);
    return 0;
}

JpegSink FileSink::Callbacks() { return {this, bandRows, &Begin, &Rows, &RowsDone}; }

void FileSink::SetOrientation(int orientation) {
    flip = orientation == 3 || orientation == 4;
    mirror = orientation == 2 || orientation == 3;
}

int FileSink::Begin(void* c, const JpegFrame* f) {
    FileSink* self = static_cast<FileSink*>(c);
    try {
        const std::vector<std::uint32_t> palette = GreyPalette(*f);
        std::vector<unsigned char> headers =
            BitmapHeaders(f->width, f->height, f->channels * 8, palette.data(), palette.size());
        self->pixelOffset = headers.size();
        self->stride =
            static_cast<std::size_t>(BitmapStride(std::uint64_t(f->width), f->channels * 8));
        self->width = f->width;
        self->channels = f->channels;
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

int FileSink::Rows(void* c, int, int count, unsigned char** first, std::ptrdiff_t* step) {
    FileSink* self = static_cast<FileSink*>(c);
    if (self->flip) {
        *first = self->band.data();
        *step = std::ptrdiff_t(self->stride);
        return 0;
    }
    // Row y0 last: the band then is the file's bytes in order.
    *first = self->band.data() + std::size_t(count - 1) * self->stride;
    *step = -std::ptrdiff_t(self->stride);
    return 0;
}

void FileSink::Mirror(unsigned char* row) const {
    const int b = channels;
    unsigned char* l = row;
    unsigned char* r = row + std::size_t(width - 1) * b;
    for (; l < r; l += b, r -= b)
        for (int k = 0; k < b; ++k) std::swap(l[k], r[k]);
}

int FileSink::RowsDone(void* c, int y0, int count) {
    FileSink* self = static_cast<FileSink*>(c);
    try {
        if (self->flip) {
            if (self->mirror)
                for (int i = 0; i < count; ++i)
                    self->Mirror(self->band.data() + std::size_t(i) * self->stride);
            self->file->WriteAt(self->pixelOffset + std::uint64_t(y0) * self->stride,
                                self->band.data(), std::size_t(count) * self->stride);
            return 0;
        }
        std::size_t skip = std::size_t(std::min(self->bandRows, self->height - y0) - count);
        unsigned char* from = self->band.data() + skip * self->stride;
        if (self->mirror)
            for (int i = 0; i < count; ++i) self->Mirror(from + std::size_t(i) * self->stride);
        std::uint64_t at =
            self->pixelOffset + std::uint64_t(self->height - y0 - count) * self->stride;
        self->file->WriteAt(at, from, std::size_t(count) * self->stride);
    } catch (...) {
        self->error = std::current_exception();
        return 1;
    }
    return 0;
}

JpegSink ReduceSink::Callbacks() { return {this, bandRows, &Begin, &Rows, &RowsDone}; }

int ReduceSink::Begin(void* c, const JpegFrame* f) {
    ReduceSink* self = static_cast<ReduceSink*>(c);
    try {
        self->reducer.emplace(f->width, f->height, f->channels, GreyPalette(*f),
                              self->orientation, self->width, self->height, *self->out);
        self->bandStride = std::size_t(f->width) * std::size_t(f->channels);
        self->band.resize(self->bandStride * std::size_t(self->bandRows));
    } catch (...) {
        self->error = std::current_exception();
        return 1;
    }
    return 0;
}

int ReduceSink::Rows(void* c, int, int, unsigned char** first, std::ptrdiff_t* step) {
    ReduceSink* self = static_cast<ReduceSink*>(c);
    *first = self->band.data();
    *step = std::ptrdiff_t(self->bandStride);
    return 0;
}

int ReduceSink::RowsDone(void* c, int, int count) {
    ReduceSink* self = static_cast<ReduceSink*>(c);
    for (int i = 0; i < count; ++i)
        self->reducer->Push(self->band.data() + std::size_t(i) * self->bandStride);
    return 0;
}

JpegSink RawSink::Callbacks() { return {this, 64, &Begin, &Rows, &RowsDone}; }

int RawSink::Begin(void* c, const JpegFrame* f) {
    RawSink* self = static_cast<RawSink*>(c);
    try {
        if (!PixelsWithinLimit(std::uint64_t(f->height), std::uint64_t(f->width),
                               f->channels * 8))
            RaiseDecoderError(kJpegImageTooBig);
        self->width = f->width;
        self->height = f->height;
        self->channels = f->channels;
        self->stride = std::size_t(f->width) * std::size_t(f->channels);
        self->pixels.reset(new unsigned char[self->stride * std::size_t(f->height)]);
        self->palette = GreyPalette(*f);
    } catch (...) {
        self->error = std::current_exception();
        return 1;
    }
    return 0;
}

int RawSink::Rows(void* c, int y0, int, unsigned char** first, std::ptrdiff_t* step) {
    RawSink* self = static_cast<RawSink*>(c);
    *first = self->pixels.get() + std::size_t(y0) * self->stride;
    *step = std::ptrdiff_t(self->stride);
    return 0;
}

int RawSink::RowsDone(void* c, int y0, int count) {
    static_cast<RawSink*>(c)->rowsDone = y0 + count;
    return 0;
}

void RawSink::ClearMissingRows() {
    if (rowsDone < height)
        std::memset(pixels.get() + std::size_t(rowsDone) * stride, 0,
                    std::size_t(height - rowsDone) * stride);
}

void GatherTurnedBand(const RawSink& src, int orientation, int ylo, int yhi, unsigned char* band,
                      std::size_t outStride) {
    if (src.channels == 3) GatherBand<3>(src, orientation, ylo, yhi, band, outStride);
    else GatherBand<1>(src, orientation, ylo, yhi, band, outStride);
}

int BandRows(int width, int channels) {
    std::uint64_t stride = BitmapStride(std::uint64_t(width > 0 ? width : 1), channels * 8);
    std::uint64_t rows = (std::uint64_t(1) << 20) / stride;
    return static_cast<int>(std::clamp<std::uint64_t>(rows, 16, 256));
}

}  // namespace lf
