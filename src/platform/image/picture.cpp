#include "platform/image/picture.h"

#include "core/error.h"
#include "core/slideshow.h"
#include "core/text.h"

#include "platform/image/exif.h"
#include "platform/image/frame_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/orient.h"
#include "platform/image/reduce.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace lf {

namespace {

// The palette of a greyscale decode: its levels as 0x00RRGGBB.
std::vector<std::uint32_t> GreyPalette(const JpegFrame& frame) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < frame.colors; ++i)
        palette.push_back(std::uint32_t(frame.grey[i]) * 0x010101u);
    return palette;
}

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
            OrientRows(self->band.data(), std::ptrdiff_t(self->bandStride), y0, count,
                       self->srcWidth, self->srcHeight, self->dib.bitsPerPixel / 8,
                       self->orientation, self->dib);
        return 0;
    }
};

// Streams bands of rows to their bottom-up place in the bitmap file. A photo
// mirrored or turned upside down (orientations 2 to 4) streams too: its
// rows keep their length, only their place or their direction changes.
struct FileSink {
    const FilePath* path = nullptr;
    std::optional<ReplacingFile> file;
    std::vector<unsigned char> band;
    std::uint64_t pixelOffset = 0;
    std::size_t stride = 0;
    int width = 0;
    int channels = 0;
    int height = 0;
    int bandRows = 0;
    bool flip = false;    // upside down: source row y is the file's row y
    bool mirror = false;  // right to left
    std::exception_ptr error;

    void SetOrientation(int orientation) {
        flip = orientation == 3 || orientation == 4;
        mirror = orientation == 2 || orientation == 3;
    }

    static int Begin(void* c, const JpegFrame* f) {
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
    static int Rows(void* c, int, int count, unsigned char** first, std::ptrdiff_t* step) {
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
    void Mirror(unsigned char* row) const {
        const int b = channels;
        unsigned char* l = row;
        unsigned char* r = row + std::size_t(width - 1) * b;
        for (; l < r; l += b, r -= b)
            for (int k = 0; k < b; ++k) std::swap(l[k], r[k]);
    }
    static int RowsDone(void* c, int y0, int count) {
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
};

// Hands the decoded rows, band by band, to a reduction.
struct ReduceSink {
    int orientation = kOrientationUpright;
    int width = 0, height = 0;  // as shown
    Dib* out = nullptr;
    std::optional<BoxReducer> reducer;
    std::vector<unsigned char> band;
    std::size_t bandStride = 0;
    int bandRows = 64;
    std::exception_ptr error;

    static int Begin(void* c, const JpegFrame* f) {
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
    static int Rows(void* c, int, int, unsigned char** first, std::ptrdiff_t* step) {
        ReduceSink* self = static_cast<ReduceSink*>(c);
        *first = self->band.data();
        *step = std::ptrdiff_t(self->bandStride);
        return 0;
    }
    static int RowsDone(void* c, int, int count) {
        ReduceSink* self = static_cast<ReduceSink*>(c);
        for (int i = 0; i < count; ++i)
            self->reducer->Push(self->band.data() + std::size_t(i) * self->bandStride);
        return 0;
    }
};

// Decodes upright into one buffer of tight rows, top-down, that is not
// cleared first: the decoder writes every byte of it (a damaged file's
// missing rows are cleared after).
struct RawSink {
    std::unique_ptr<unsigned char[]> pixels;
    std::size_t stride = 0;
    int width = 0, height = 0, channels = 0;
    int rowsDone = 0;
    std::vector<std::uint32_t> palette;
    std::exception_ptr error;

    static int Begin(void* c, const JpegFrame* f) {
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
    static int Rows(void* c, int y0, int, unsigned char** first, std::ptrdiff_t* step) {
        RawSink* self = static_cast<RawSink*>(c);
        *first = self->pixels.get() + std::size_t(y0) * self->stride;
        *step = std::ptrdiff_t(self->stride);
        return 0;
    }
    static int RowsDone(void* c, int y0, int count) {
        static_cast<RawSink*>(c)->rowsDone = y0 + count;
        return 0;
    }
};

// Fills a band of the turned picture's rows ylo .. yhi-1 (numbered from the
// top), bottom row first as the file stores them, from the upright pixels.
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

// Rows per band written to the file: about 1 MiB.
int BandRows(int width, int channels) {
    std::uint64_t stride = BitmapStride(std::uint64_t(width > 0 ? width : 1), channels * 8);
    std::uint64_t rows = (std::uint64_t(1) << 20) / stride;
    return static_cast<int>(std::clamp<std::uint64_t>(rows, 16, 256));
}

void FinishDecode(int code, const std::exception_ptr& error) {
    if (code == kJpegCancelled) throw DecodeCancelled();
    if (code == kJpegSinkFailed && error) std::rethrow_exception(error);
    if (code != 0) RaiseDecoderError(code);
}

// The photo's file opened again for a decode, or its bytes.
struct PhotoSource {
    const std::string& path;
    const std::shared_ptr<const std::vector<unsigned char>>& bytes;
    UniqueFile file;
    const std::atomic<bool>* cancel;
    bool failed = false;

    PhotoSource(const std::string& p, const std::shared_ptr<const std::vector<unsigned char>>& b,
                const std::atomic<bool>* c = nullptr)
        : path(p), bytes(b), cancel(c) {
        if (path.empty()) return;
        file.reset(OpenForReading(path));
        if (!file) RaiseCannotOpen(path);
    }
    static std::size_t Read(void* c, unsigned char* into, std::size_t n) {
        PhotoSource* self = static_cast<PhotoSource*>(c);
        std::size_t got = 0;
        if (!ReadSome(self->file.get(), into, n, &got)) {
            self->failed = true;
            return 0;
        }
        return got;
    }
    JpegInput Jpeg() {
        JpegInput in;
        in.cancel = cancel;
        if (!path.empty()) {
            in.context = this;
            in.read = &PhotoSource::Read;
        } else if (bytes && !bytes->empty()) {
            in.data = bytes->data();
            in.size = bytes->size();
        }
        return in;
    }
    // A file that failed to read is no photo, whatever the decoder made of it.
    void Finish(int code, const std::exception_ptr& error) {
        if (failed) RaiseCannotOpen(path);
        FinishDecode(code, error);
    }
};

// A bitmap file read where its rows lie.
class FileBytes : public BitmapBytes {
public:
    FileBytes(FileTraits::Handle h, const std::string& path) : h_(h), path_(path) {
        if (!FileSize(h_, &size_)) RaiseCannotOpen(path_);
    }
    std::uint64_t Size() const override { return size_; }
    const unsigned char* At(std::uint64_t offset, std::size_t n, std::size_t* have) override {
        if (buffer_.size() < n) {
            buffer_ = std::vector<unsigned char>();
            buffer_.resize(n);
        }
        if (!ReadAt(h_, offset, buffer_.data(), n, have)) RaiseCannotOpen(path_);
        return buffer_.data();
    }

private:
    FileTraits::Handle h_;
    const std::string& path_;
    std::uint64_t size_ = 0;
    std::vector<unsigned char> buffer_;
};

[[noreturn]] void RaiseUnreadable(const std::string& name, std::uint32_t code) {
    Raise(WithPath("ファイル %s は画像として読めません", name) + Text(Format(" (0x%08X)", code)));
}

// Opens the system decoder's frame of a photo, or raises. The decoder is
// given nothing that would take it past the pixel budget.
std::unique_ptr<FrameDecoder> OpenFrameOrRaise(const PhotoBytes& bytes, const std::string& name) {
    const std::uint64_t held = SystemDecoderHolds(*bytes);
    std::uint32_t code = 0;
    std::unique_ptr<FrameDecoder> frame = CurrentFrameOpener()(bytes, &code);
    if (!frame) RaiseUnreadable(name, code ? code : 1);
    CheckSystemDecode(frame->Info(), held);
    return frame;
}

// A system decoder's photo file, read whole: the decoders read from memory.
// A file past the pixel budget is not read at all.
PhotoBytes ReadSystemPhoto(const std::string& path) {
    UniqueFile file(OpenForReading(path));
    std::uint64_t size = 0;
    if (!file || !FileSize(file.get(), &size)) RaiseCannotOpen(path);
    if (size > kMaxPixelBytes) RaiseDecoderError(kJpegImageTooBig);
    auto bytes = std::make_shared<std::vector<unsigned char>>(std::size_t(size));
    std::size_t got = 0;
    if (!ReadAt(file.get(), 0, bytes->data(), bytes->size(), &got)) RaiseCannotOpen(path);
    bytes->resize(got);
    return bytes;
}

// A system decoder's photo, its file read whole for this decode only.
void DecodeSystemPhoto(const std::string& path, const PhotoBytes& bytes, const std::string& name,
                       std::uint32_t background, FrameRows rows, Dib& out) {
    PhotoBytes data = path.empty() ? bytes : ReadSystemPhoto(path);
    if (std::uint32_t code = DecodeFrame(*OpenFrameOrRaise(data, name), background, out, rows))
        RaiseUnreadable(name, code);
}

// Whether the system's decoder takes a file that starts so: neither bitmap
// nor JPEG, and there is one.
bool ForSystemDecoder(const std::vector<unsigned char>& head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return false;
    if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) return false;
    return !head.empty() && CurrentFrameOpener() != nullptr;
}

// What the format and the headers need of a file: its first bytes.
constexpr std::size_t kHeadBytes = 128 * 1024;

}  // namespace

void LoadedImage::LoadFromFile(const std::string& path) {
    UniqueFile file(OpenForReading(path));
    if (!file) RaiseCannotOpen(path);
    std::uint64_t size = 0;
    if (!FileSize(file.get(), &size)) RaiseCannotOpen(path);
    auto head = std::make_shared<std::vector<unsigned char>>(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, std::max(kHeadBytes, kBitmapHeadBytes))));
    std::size_t got = 0;
    if (!ReadAt(file.get(), 0, head->data(), head->size(), &got)) RaiseCannotOpen(path);
    head->resize(got);
    file.reset();
    // A file that fits its first bytes is kept as it is; a larger one is
    // read again at each decode.
    if (got == size) {
        LoadFromBytes(std::move(head), path);
        return;
    }
    Format format = Format::Bitmap;
    int width = 0, height = 0;
    bool grey = false;
    int orientation = kOrientationUpright;
    std::optional<PhotoDate> taken;
    if (ForSystemDecoder(*head)) {
        // The system's decoder reads the whole file, here for the header only.
        head.reset();
        const FrameInfo info = OpenFrameOrRaise(ReadSystemPhoto(path), path)->Info();
        CheckFrameSize(info);
        format = Format::System;
        width = info.width;
        height = info.height;
        grey = info.grey;
        if (info.orientation >= 1 && info.orientation <= 8) orientation = info.orientation;
        if (OrientationSwapsSides(orientation)) std::swap(width, height);
        taken = info.taken;
    } else if ((*head)[0] == 'B' && (*head)[1] == 'M') {
        const BitmapInfo bmp = ReadBitmapHeader(*head);
        width = bmp.width;
        height = bmp.height;
        grey = bmp.grey;
    } else {
        format = Format::Jpeg;
        PhotoSource source(path, nullptr);
        JpegHeader header;
        int code = ReadJpegHeader(source.Jpeg(), &header);
        if (source.failed) RaiseCannotOpen(path);
        if (code != 0) RaiseDecoderError(code);
        width = header.width;
        height = header.height;
        grey = header.color == JpegColor::Gray;
        // A damaged or missing tag shows the photo as stored. The Exif
        // segment comes first in the file.
        head->resize(std::min(head->size(), kHeadBytes));
        if (int o = JpegOrientation(head->data(), head->size())) orientation = o;
        if (OrientationSwapsSides(orientation)) std::swap(width, height);
        taken = JpegDateTaken(head->data(), head->size());
    }
    path_ = path;
    bytes_.reset();
    format_ = format;
    width_ = width;
    height_ = height;
    grayscale_ = grey;
    orientation_ = orientation;
    taken_ = taken;
    name_ = path;
}

void LoadedImage::LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes,
                          const std::string& name) {
    Format format = Format::None;
    int width = 0, height = 0;
    bool grey = false;
    int orientation = kOrientationUpright;
    std::optional<PhotoDate> taken;
    if (bytes && !bytes->empty()) {
        if (bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M') {
            const BitmapInfo bmp = ReadBitmapHeader(*bytes);
            format = Format::Bitmap;
            width = bmp.width;
            height = bmp.height;
            grey = bmp.grey;
        } else if (ForSystemDecoder(*bytes)) {
            // Opened for the header only: the decode opens it again, so that
            // nothing of the decoder's stays while the photo is shown.
            const FrameInfo info = OpenFrameOrRaise(bytes, name)->Info();
            CheckFrameSize(info);
            format = Format::System;
            width = info.width;
            height = info.height;
            grey = info.grey;
            if (info.orientation >= 1 && info.orientation <= 8) orientation = info.orientation;
            if (OrientationSwapsSides(orientation)) std::swap(width, height);
            taken = info.taken;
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
            taken = JpegDateTaken(bytes->data(), bytes->size());
        }
    }
    path_.clear();
    bytes_ = std::move(bytes);
    format_ = format;
    width_ = width;
    height_ = height;
    grayscale_ = grey;
    orientation_ = orientation;
    taken_ = taken;
    name_ = name;
}

void LoadedImage::Decode(Dib& out, std::uint32_t background) const {
    try {
        if (format_ == Format::System) {
            DecodeSystemPhoto(path_, bytes_, name_, background, FrameRows::Shown, out);
            return;
        }
        PhotoSource source(path_, bytes_, cancel_);
        if (format_ == Format::Bitmap) {
            if (path_.empty()) {
                DecodeBitmap(*bytes_, out);
            } else {
                FileBytes file(source.file.get(), path_);
                DecodeBitmap(file, out);
            }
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
        const int code = DecodeJpeg(source.Jpeg(), &s);
        out = std::move(sink.dib);
        source.Finish(code, sink.error);
    } catch (...) {
        out = Dib();
        throw;
    }
}

void LoadedImage::SaveAsBitmap(const FilePath& path) const {
    if (format_ == Format::Bitmap || format_ == Format::System) {
        Dib dib;
        Decode(dib);
        WriteBitmapFile(dib, path);
        return;
    }
    if (OrientationSwapsSides(orientation_)) {
        SaveTurned(path);
        return;
    }
    PhotoSource source(path_, bytes_, cancel_);
    FileSink sink;
    sink.path = &path;
    sink.SetOrientation(orientation_);
    sink.bandRows = BandRows(width_, grayscale_ ? 1 : 3);
    JpegSink s{&sink, sink.bandRows, &FileSink::Begin, &FileSink::Rows, &FileSink::RowsDone};
    source.Finish(DecodeJpeg(source.Jpeg(), &s), sink.error);
    sink.file->Commit(ReplacingFile::Flush::No);
}

// A photo turned a quarter has rows that are the decoder's columns: its
// upright pixels are held once, for this call only, and the file's rows
// gathered from them band by band.
void LoadedImage::SaveTurned(const FilePath& path) const {
    PhotoSource source(path_, bytes_, cancel_);
    RawSink raw;
    JpegSink s{&raw, 64, &RawSink::Begin, &RawSink::Rows, &RawSink::RowsDone};
    source.Finish(DecodeJpeg(source.Jpeg(), &s), raw.error);
    if (raw.rowsDone < raw.height)
        std::memset(raw.pixels.get() + std::size_t(raw.rowsDone) * raw.stride, 0,
                    std::size_t(raw.height - raw.rowsDone) * raw.stride);
    const bool swap = OrientationSwapsSides(orientation_);
    const int width = swap ? raw.height : raw.width;
    const int height = swap ? raw.width : raw.height;
    const int bits = raw.channels * 8;
    std::vector<unsigned char> headers =
        BitmapHeaders(width, height, bits, raw.palette.data(), raw.palette.size());
    const std::size_t stride = static_cast<std::size_t>(BitmapStride(std::uint64_t(width), bits));
    const int rows = std::min(height, 64);
    std::vector<unsigned char> band(stride * std::size_t(rows), 0);  // padding stays zero
    ReplacingFile file(path);
    file.Write(headers.data(), headers.size());
    for (int yhi = height; yhi > 0; yhi -= rows) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw DecodeCancelled();
        const int ylo = std::max(0, yhi - rows);
        if (raw.channels == 3) GatherBand<3>(raw, orientation_, ylo, yhi, band.data(), stride);
        else GatherBand<1>(raw, orientation_, ylo, yhi, band.data(), stride);
        file.Write(band.data(), std::size_t(yhi - ylo) * stride);
    }
    file.Commit(ReplacingFile::Flush::No);
}

void LoadedImage::DecodeToCover(int width, int height, Dib& out, std::uint32_t background) const {
    try {
        if (format_ == Format::Bitmap) {
            Decode(out);
            return;
        }
        // At full size: the system's decoders have no cheaper scale to offer.
        if (format_ == Format::System) {
            DecodeSystemPhoto(path_, bytes_, name_, background, FrameRows::Stored, out);
            return;
        }
        const bool swap = OrientationSwapsSides(orientation_);
        const int storedW = swap ? height_ : width_, storedH = swap ? width_ : height_;
        PhotoSource source(path_, bytes_, cancel_);
        DibSink sink;
        sink.dib = std::move(out);
        sink.bandRows = 64;
        JpegSink s{&sink, sink.bandRows, &DibSink::Begin, &DibSink::Rows, &DibSink::RowsDone};
        s.scaleEighths = JpegScaleToCover(storedW, storedH, swap ? height : width,
                                          swap ? width : height);
        s.fullGrey = true;
        const int code = DecodeJpeg(source.Jpeg(), &s);
        out = std::move(sink.dib);
        source.Finish(code, sink.error);
    } catch (...) {
        out = Dib();
        throw;
    }
}

bool LoadedImage::Covers(const Dib& decoded, int width, int height) const {
    if (decoded.empty()) return false;
    const bool swap = OrientationSwapsSides(orientation_);
    const int w = swap ? decoded.height : decoded.width;
    const int h = swap ? decoded.width : decoded.height;
    return (w >= width && h >= height) || (w >= width_ && h >= height_);
}

void LoadedImage::DecodeToFill(int width, int height, Dib& out, std::uint32_t background) const {
    DrawRect need = CoverSize(Width(), Height(), width, height);
    Dib decoded;
    DecodeToCover(need.width, need.height, decoded, background);
    ReduceDibMiddle(decoded, orientation_, width, height, out);
}

void LoadedImage::DecodeAtSize(int width, int height, Dib& out, std::uint32_t background) const {
    Dib decoded;
    DecodeToCover(width, height, decoded, background);
    ReduceDib(decoded, orientation_, width, height, out);
}

void LoadedImage::SaveAsBitmap(const FilePath& path, int width, int height) const {
    if ((width == width_ && height == height_) || width <= 0 || height <= 0) {
        SaveAsBitmap(path);
        return;
    }
    Dib out;
    if (format_ == Format::Bitmap || format_ == Format::System) {
        DecodeAtSize(width, height, out);
    } else {
        const bool swap = OrientationSwapsSides(orientation_);
        const int storedW = swap ? height_ : width_, storedH = swap ? width_ : height_;
        PhotoSource source(path_, bytes_, cancel_);
        ReduceSink sink;
        sink.orientation = orientation_;
        sink.width = width;
        sink.height = height;
        sink.out = &out;
        JpegSink s{&sink, sink.bandRows, &ReduceSink::Begin, &ReduceSink::Rows,
                   &ReduceSink::RowsDone};
        s.scaleEighths = JpegScaleToCover(storedW, storedH, swap ? height : width,
                                          swap ? width : height);
        s.fullGrey = true;
        source.Finish(DecodeJpeg(source.Jpeg(), &s), sink.error);
        if (sink.reducer) sink.reducer->Finish();
    }
    WriteBitmapFile(out, path);
}

}  // namespace lf
