#include "platform/image/picture.h"

#include "core/error.h"
#include "core/text.h"

#include "platform/image/exif.h"
#include "platform/image/frame_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/orient.h"

#include <algorithm>
#include <cstdint>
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
            const std::vector<std::uint32_t> palette = GreyPalette(*f);
            std::vector<unsigned char> headers =
                BitmapHeaders(f->width, f->height, f->channels * 8, palette.data(), palette.size());
            self->pixelOffset = headers.size();
            self->stride =
                static_cast<std::size_t>(BitmapStride(std::uint64_t(f->width), f->channels * 8));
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

[[noreturn]] void RaiseCannotOpen(const std::string& path) {
    Raise(WithPath("ファイル %s は開けません", path));
}

// The photo's file opened again for a decode, or its bytes.
struct PhotoSource {
    const std::string& path;
    const std::shared_ptr<const std::vector<unsigned char>>& bytes;
    UniqueFile file;
    bool failed = false;

    PhotoSource(const std::string& p, const std::shared_ptr<const std::vector<unsigned char>>& b)
        : path(p), bytes(b) {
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

// Opens the system decoder's frame of a photo, or raises.
std::unique_ptr<FrameDecoder> OpenFrameOrRaise(const PhotoBytes& bytes, const std::string& name) {
    std::uint32_t code = 0;
    std::unique_ptr<FrameDecoder> frame = CurrentFrameOpener()(bytes, &code);
    if (!frame) RaiseUnreadable(name, code ? code : 1);
    return frame;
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

void Photo::LoadFromFile(const std::string& path) {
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
    if (ForSystemDecoder(*head)) {
        // The system's decoder reads the whole file, here for the header only.
        head.reset();
        const FrameInfo info =
            OpenFrameOrRaise(std::make_shared<const std::vector<unsigned char>>(ReadWholeFile(path)),
                             path)
                ->Info();
        CheckFrameSize(info);
        format = Format::System;
        width = info.width;
        height = info.height;
        grey = info.grey;
        if (info.orientation >= 1 && info.orientation <= 8) orientation = info.orientation;
        if (OrientationSwapsSides(orientation)) std::swap(width, height);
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
    }
    path_ = path;
    bytes_.reset();
    format_ = format;
    width_ = width;
    height_ = height;
    grayscale_ = grey;
    orientation_ = orientation;
    name_ = path;
}

void Photo::LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes,
                          const std::string& name) {
    Format format = Format::None;
    int width = 0, height = 0;
    bool grey = false;
    int orientation = kOrientationUpright;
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
    path_.clear();
    bytes_ = std::move(bytes);
    format_ = format;
    width_ = width;
    height_ = height;
    grayscale_ = grey;
    orientation_ = orientation;
    name_ = name;
}

void Photo::Decode(Dib& out, std::uint32_t background) const {
    try {
        if (format_ == Format::System) {
            // The file is read whole for this decode only.
            PhotoBytes bytes = path_.empty()
                                   ? bytes_
                                   : std::make_shared<const std::vector<unsigned char>>(ReadWholeFile(path_));
            if (std::uint32_t code = DecodeFrame(*OpenFrameOrRaise(bytes, name_), background, out))
                RaiseUnreadable(name_, code);
            return;
        }
        PhotoSource source(path_, bytes_);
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

void Photo::SaveAsBitmap(const FilePath& path) const {
    // A turned photo's rows reach the file in another order than they
    // decode: hold the pixels once, for this call only.
    if (format_ != Format::Jpeg || orientation_ != kOrientationUpright) {
        Dib dib;
        Decode(dib);
        WriteBitmapFile(dib, path);
        return;
    }
    PhotoSource source(path_, bytes_);
    FileSink sink;
    sink.path = &path;
    sink.bandRows = BandRows(width_, grayscale_ ? 1 : 3);
    JpegSink s{&sink, sink.bandRows, &FileSink::Begin, &FileSink::Rows, &FileSink::RowsDone};
    source.Finish(DecodeJpeg(source.Jpeg(), &s), sink.error);
    sink.file->Commit(ReplacingFile::Flush::No);
}

}  // namespace lf
