#include "platform/image/picture.h"

#include "core/error.h"
#include "core/slideshow.h"
#include "core/text.h"

#include "platform/image/exif.h"
#include "platform/image/frame_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/reduce.h"
#include "platform/image/row_sinks.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace lf {

namespace {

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

// A JPEG's pixels at scaleEighths into out, turned by orientation. The
// caller's buffer is reused when it suits: a fresh one of tens of megabytes
// costs more in page faults than a small decode.
void DecodeJpegInto(PhotoSource& source, int orientation, int scaleEighths, bool fullGrey, Dib& out) {
    DibSink sink;
    sink.dib = std::move(out);
    sink.orientation = orientation;
    JpegSink s = sink.Callbacks();
    s.scaleEighths = scaleEighths;
    s.fullGrey = fullGrey;
    const int code = DecodeJpeg(source.Jpeg(), &s);
    out = std::move(sink.dib);
    source.Finish(code, sink.error);
}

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

// What the headers say of a photo: its decoder, its size and orientation as
// shown, and when it was taken.
struct PhotoHeader {
    LoadedImage::Format format = LoadedImage::Format::None;
    int width = 0, height = 0;
    bool grey = false;
    int orientation = kOrientationUpright;
    std::optional<PhotoDate> taken;
};

namespace {

// The header from a photo's first bytes: head is the whole photo when path
// is empty, else the start of the file at path, which is read again for
// what the start does not hold.
PhotoHeader ReadPhotoHeader(PhotoBytes head, const std::string& path, const std::string& name) {
    using Format = LoadedImage::Format;
    PhotoHeader h;
    if (!head || head->empty()) return h;
    if (head->size() >= 2 && (*head)[0] == 'B' && (*head)[1] == 'M') {
        const BitmapInfo bmp = ReadBitmapHeader(*head);
        h.format = Format::Bitmap;
        h.width = bmp.width;
        h.height = bmp.height;
        h.grey = bmp.grey;
        return h;
    }
    if (ForSystemDecoder(*head)) {
        // Opened for the header only: the decode opens it again, so that
        // nothing of the decoder's stays while the photo is shown. Of a file
        // it reads the whole, here for the header only.
        if (!path.empty()) {
            head.reset();
            head = ReadSystemPhoto(path);
        }
        const FrameInfo info = OpenFrameOrRaise(head, name)->Info();
        CheckFrameSize(info);
        h.format = Format::System;
        h.width = info.width;
        h.height = info.height;
        h.grey = info.grey;
        if (info.orientation >= 1 && info.orientation <= 8) h.orientation = info.orientation;
        h.taken = info.taken;
    } else {
        PhotoSource source(path, head);
        JpegHeader header;
        int code = ReadJpegHeader(source.Jpeg(), &header);
        if (source.failed) RaiseCannotOpen(path);
        if (code != 0) RaiseDecoderError(code);
        h.format = Format::Jpeg;
        h.width = header.width;
        h.height = header.height;
        h.grey = header.color == JpegColor::Gray;
        // A damaged or missing tag shows the photo as stored. A file's Exif
        // segment comes first in it.
        const std::size_t exifBytes = path.empty() ? head->size() : std::min(head->size(), kHeadBytes);
        if (int o = JpegOrientation(head->data(), exifBytes)) h.orientation = o;
        h.taken = JpegDateTaken(head->data(), exifBytes);
    }
    if (OrientationSwapsSides(h.orientation)) std::swap(h.width, h.height);
    return h;
}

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
    Loaded(ReadPhotoHeader(std::move(head), path, path), path, nullptr, path);
}

void LoadedImage::LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes,
                          const std::string& name) {
    const PhotoHeader header = ReadPhotoHeader(bytes, std::string(), name);
    Loaded(header, std::string(), std::move(bytes), name);
}

void LoadedImage::Loaded(const PhotoHeader& header, std::string path, PhotoBytes bytes,
                         std::string name) {
    path_ = std::move(path);
    bytes_ = std::move(bytes);
    format_ = header.format;
    width_ = header.width;
    height_ = header.height;
    grayscale_ = header.grey;
    orientation_ = header.orientation;
    taken_ = header.taken;
    name_ = std::move(name);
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
        // input.
        DecodeJpegInto(source, orientation_, 8, false, out);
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
    JpegSink s = sink.Callbacks();
    source.Finish(DecodeJpeg(source.Jpeg(), &s), sink.error);
    sink.file->Commit(ReplacingFile::Flush::No);
}

// A photo turned a quarter has rows that are the decoder's columns: its
// upright pixels are held once, for this call only, and the file's rows
// gathered from them band by band.
void LoadedImage::SaveTurned(const FilePath& path) const {
    PhotoSource source(path_, bytes_, cancel_);
    RawSink raw;
    JpegSink s = raw.Callbacks();
    source.Finish(DecodeJpeg(source.Jpeg(), &s), raw.error);
    raw.ClearMissingRows();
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
        GatherTurnedBand(raw, orientation_, ylo, yhi, band.data(), stride);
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
        DecodeJpegInto(source, kOrientationUpright,
                       JpegScaleToCover(storedW, storedH, swap ? height : width, swap ? width : height),
                       true, out);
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
        JpegSink s = sink.Callbacks();
        s.scaleEighths = JpegScaleToCover(storedW, storedH, swap ? height : width,
                                          swap ? width : height);
        s.fullGrey = true;
        source.Finish(DecodeJpeg(source.Jpeg(), &s), sink.error);
        if (sink.reducer) sink.reducer->Finish();
    }
    WriteBitmapFile(out, path);
}

}  // namespace lf
