#pragma once
// Photos: a JPEG or bitmap file loaded, decoded, and saved as a bitmap file.
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/image/bitmap.h"

namespace lf {

// A loaded photo: its file (or bytes, shared by copies), format and size.
// The pixels are decoded on demand with fixed settings, reading the file in
// pieces, so memory holds the picture and not the file.
class Photo {
public:
    enum class Format { None, Jpeg, Bitmap };

    // Reads the file's headers (denying writers meanwhile). The decoder is
    // chosen by the first bytes: "BM" is a Windows bitmap, anything else
    // JPEG. A 0-byte file loads as 0 x 0. Decode and SaveAsBitmap open the
    // file again and read it in pieces. Errors: "ファイル %s は開けません",
    // "JPEG エラー #%d". A failed load leaves the photo as it was.
    void LoadFromFile(const std::string& path);
    // The same from bytes already read.
    void LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> bytes);

    // The size as shown: a JPEG's Exif orientation 5 to 8 swaps the sides.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The Exif orientation (1 to 8) the pixels are turned by; 1 for bitmaps
    // and for photos without a sound tag.
    int Orientation() const { return orientation_; }
    // Decodes to 8 bits with a grey palette.
    bool Grayscale() const { return grayscale_; }
    Format GetFormat() const { return format_; }

    // Full-size pixels, turned to the orientation: 24-bit B,G,R, or 8-bit
    // with a palette for greyscale JPEG and paletted bitmaps. Raises "JPEG
    // エラー #%d" (also for a 0 x 0 photo, for more than kMaxPixelBytes of
    // pixels, turned or not, and decoder memory, and for too many scans); a
    // failed decode leaves out empty. out's old pixels are freed before new
    // ones are allocated, unless their buffer suits.
    void Decode(Dib& out) const;

    // Writes the decoded photo as an uncompressed bitmap file, as
    // WriteWholeFile writes (replaced only once complete where the folder
    // allows it). Upright JPEG rows stream from the
    // decoder to the file without holding the whole image; a turned photo
    // is decoded whole first.
    void SaveAsBitmap(const FilePath& path) const;

    // Pixels enough to show the photo at width x height (the sides as
    // shown): a JPEG decoded at the smallest DCT scale that covers that
    // size, with 256 grey levels; a bitmap at full size. As stored, not
    // turned: Orientation() says how they are shown. Raises as Decode does.
    void DecodeToCover(int width, int height, Dib& out) const;
    // Whether pixels from DecodeToCover give width x height without a new
    // decode: they cover it, or they are the photo's full size.
    bool Covers(const Dib& decoded, int width, int height) const;
    // The photo at width x height as shown: DecodeToCover, then the area
    // average of BoxReducer with the orientation applied.
    void DecodeAtSize(int width, int height, Dib& out) const;
    // The bitmap file of the photo at width x height as shown, the pixels
    // made as DecodeAtSize makes them; a JPEG's rows go from the decoder
    // straight into the reduction. The full size writes as SaveAsBitmap.
    void SaveAsBitmap(const FilePath& path, int width, int height) const;

private:
    void SaveTurned(const FilePath& path) const;

    std::string path_;  // read from there when not empty, else from bytes_
    std::shared_ptr<const std::vector<unsigned char>> bytes_;
    Format format_ = Format::None;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    int orientation_ = 1;
};

}  // namespace lf
