#pragma once
// Photos: a JPEG, bitmap or other picture file loaded, decoded, and saved as
// a bitmap file.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/photo_date.h"
#include "platform/file_io.h"
#include "platform/image/bitmap.h"

namespace lf {

// A decode stopped by its cancel flag (LoadedImage::SetCancel).
struct DecodeCancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

// A loaded photo: its file (or bytes, shared by copies), format and size.
// The pixels are decoded on demand with fixed settings, reading the file in
// pieces, so memory holds the picture and not the file.
class LoadedImage {
public:
    // System: the system's decoder (see frame_decoder.h).
    enum class Format { None, Jpeg, Bitmap, System };

    // Reads the file's headers (denying writers meanwhile). The decoder is
    // chosen by the first bytes, never by the name: "BM" is a Windows
    // bitmap, FF D8 JPEG, anything else goes to the system's decoder where
    // one is registered, else to JPEG's. A 0-byte file loads as 0 x 0.
    // Decode and SaveAsBitmap open the file again and read it in pieces (the
    // system's decoder: whole, for that call only). Errors: "ファイル %s は
    // 開けません", "JPEG エラー #%d", "ファイル %s は画像として読めません
    // (0x%08X)" with the system decoder's code. A failed load leaves the
    // photo as it was.
    void LoadFromFile(const std::string& path);
    // The same from bytes already read; name is the file the messages name.
    void LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes,
                       const std::string& name = std::string());

    // The size as shown: an orientation 5 to 8 swaps the sides.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The Exif orientation (1 to 8) the pixels are turned by: a JPEG's tag,
    // or what the system decoder's metadata says; 1 for bitmaps and for
    // photos without a sound value.
    int Orientation() const { return orientation_; }
    // When it was taken as the photo itself says: a JPEG's Exif dates, or
    // the system decoder's metadata; nothing for bitmaps and for photos
    // without a sound date.
    const std::optional<PhotoDate>& DateTaken() const { return taken_; }
    // Decodes to 8 bits with a grey palette.
    bool Grayscale() const { return grayscale_; }
    Format GetFormat() const { return format_; }

    // Full-size pixels, turned to the orientation: 24-bit B,G,R, or 8-bit
    // with a palette for greyscale JPEG and paletted bitmaps. Raises "JPEG
    // エラー #%d" (also for a 0 x 0 photo, for more than kMaxPixelBytes of
    // pixels, turned or not, and decoder memory, and for too many scans); a
    // failed decode leaves out empty. out's old pixels are freed before new
    // ones are allocated, unless their buffer suits.
    // Transparent pixels (system decoders only) are laid over background
    // (0x00RRGGBB); a decoder code raises the "画像として読めません" error.
    void Decode(Dib& out, std::uint32_t background = 0) const;

    // Writes the decoded photo as an uncompressed bitmap file, as
    // WriteWholeFile writes (replaced only once complete where the folder
    // allows it). Upright JPEG rows stream from the
    // decoder to the file without holding the whole image; a turned photo
    // is decoded whole first, and so is a system decoder's photo, over black.
    void SaveAsBitmap(const FilePath& path) const;

    // Pixels enough to show the photo at width x height (the sides as
    // shown): a JPEG decoded at the smallest DCT scale that covers that
    // size, with 256 grey levels; a bitmap or a system decoder's photo at
    // full size (transparent pixels over background, as Decode lays them).
    // As stored, not turned: Orientation() says how they are shown. Raises
    // as Decode does.
    void DecodeToCover(int width, int height, Dib& out, std::uint32_t background = 0) const;
    // Whether pixels from DecodeToCover give width x height without a new
    // decode: they cover it, or they are the photo's full size.
    bool Covers(const Dib& decoded, int width, int height) const;
    // The photo at width x height as shown: DecodeToCover, then the area
    // average of BoxReducer with the orientation applied.
    void DecodeAtSize(int width, int height, Dib& out, std::uint32_t background = 0) const;
    // The photo filling width x height, its middle cut to those proportions,
    // as a stretched image control draws it.
    void DecodeToFill(int width, int height, Dib& out, std::uint32_t background = 0) const;
    // The bitmap file of the photo at width x height as shown, the pixels
    // made as DecodeAtSize makes them; a JPEG's rows go from the decoder
    // straight into the reduction. The full size writes as SaveAsBitmap.
    void SaveAsBitmap(const FilePath& path, int width, int height) const;

    // While flag is set (from any thread) the decodes and writes of this
    // photo stop where they are and raise DecodeCancelled: JPEG at its next
    // row of blocks, the writes at their next band. Null: never.
    void SetCancel(const std::atomic<bool>* flag) { cancel_ = flag; }

private:
    void SaveTurned(const FilePath& path) const;

    std::string path_;  // read from there when not empty, else from bytes_
    std::shared_ptr<const std::vector<unsigned char>> bytes_;
    Format format_ = Format::None;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    int orientation_ = 1;
    std::optional<PhotoDate> taken_;
    std::string name_;  // the file the messages name
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace lf
