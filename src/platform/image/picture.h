#pragma once
// Photos: loading, decoding, scaling and writing as Windows bitmap files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/file_io.h"

namespace lf {

// A decoded bitmap in Windows DIB layout.
struct Dib {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;                // 24 or 8
    int stride = 0;                       // bytes per row, a multiple of 4
    std::vector<std::uint32_t> palette;   // 8-bit only: 0x00RRGGBB entries
    std::vector<unsigned char> bits;      // rows bottom-up, pixels B,G,R

    bool empty() const { return width <= 0 || height <= 0; }
    // Row y counted from the top.
    unsigned char* Row(int y) { return bits.data() + std::size_t(height - 1 - y) * stride; }
    const unsigned char* Row(int y) const {
        return bits.data() + std::size_t(height - 1 - y) * stride;
    }
};

// A loaded photo file: its bytes (shared by copies), format and size. The
// pixels are decoded on demand with fixed settings.
class Photo {
public:
    enum class Format { None, Jpeg, Bitmap };

    // Reads the file (denying writers meanwhile) and parses the header. The
    // decoder is chosen by the first bytes: "BM" is a Windows bitmap,
    // anything else JPEG. A 0-byte file loads as 0 x 0. Errors: "ファイル %s
    // は開けません", "JPEG エラー #%d". A failed load leaves the photo as it was.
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

private:
    std::shared_ptr<const std::vector<unsigned char>> bytes_;
    Format format_ = Format::None;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    int orientation_ = 1;
};

// The bitmap file of a Dib: 54-byte headers, the colour table for 8 bits,
// rows bottom-up. Errors: "ファイル %s を作成できません",
// "ストリームへの書き込みエラー".
void WriteBitmapFile(const Dib& dib, const FilePath& path);

// Nearest-neighbour scaling to a 24-bit B,G,R Dib of width x height: source
// x = floor(dx * srcW / dstW), likewise for rows (counted from the top), as
// StretchBlt with COLORONCOLOR picks them. An empty source or target size
// gives an empty Dib.
void ScaleNearest(const Dib& src, int width, int height, Dib& out);

}  // namespace lf
