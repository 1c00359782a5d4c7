#pragma once
// The Windows bitmap: decoded pixels in DIB layout, and the bitmap file
// (reading it, its headers, writing it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_io.h"
#include "platform/image/limits.h"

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

// Readies d for a new photo's pixels, all zero, without a palette. A buffer
// is reused only while it fits and is not much larger; otherwise it is freed
// before the new one is allocated, so the program never holds two photos'
// pixels at once. The size is within kMaxPixelBytes.
void ResetPixels(Dib& d, int width, int height, int bitsPerPixel);

// What a bitmap file's headers say. Uncompressed bitmaps of 1, 4, 8, 16,
// 24 and 32 bits are taken; anything else raises "JPEG エラー #%d" with
// kJpegNotJpeg.
struct BitmapInfo {
    int width = 0;
    int height = 0;
    bool grey = false;  // paletted, and every entry grey
};
BitmapInfo ReadBitmapHeader(const std::vector<unsigned char>& file);

// A bitmap file's bytes, read where they lie: rows come one at a time, so
// a decode holds the picture, not the file.
class BitmapBytes {
public:
    virtual ~BitmapBytes() = default;
    virtual std::uint64_t Size() const = 0;
    // The whole file when it is in memory already, else nothing.
    virtual const std::vector<unsigned char>* Whole() const { return nullptr; }
    // Up to n bytes at offset (offset < Size()); *have is how many the file
    // holds there. Valid until the next call. Raises when the file cannot be
    // read.
    virtual const unsigned char* At(std::uint64_t offset, std::size_t n, std::size_t* have) = 0;
};

// True when every entry of a palette (0x00RRGGBB) is a grey level; an empty
// one is.
bool AllGrey(const std::vector<std::uint32_t>& palette);

// The headers of a file read in pieces are looked for in its first bytes.
constexpr std::size_t kBitmapHeadBytes = 1 << 20;

// The pixels of a bitmap file: 8-bit with its palette up to 8 bits, 24-bit
// B,G,R above. Raises as ReadBitmapHeader does, and kJpegImageTooBig past
// kMaxPixelBytes.
void DecodeBitmap(BitmapBytes& file, Dib& out);
void DecodeBitmap(const std::vector<unsigned char>& file, Dib& out);

// The headers of a bitmap file (file header, BITMAPINFOHEADER, the colour
// table), as the pixel rows follow them. Raises kJpegImageTooBig when the
// file would not fit its 32-bit size fields.
std::vector<unsigned char> BitmapHeaders(int width, int height, int bitsPerPixel,
                                         const std::uint32_t* palette, std::size_t colors);

// The BITMAPINFO the system's drawing calls take for dib: its bitmap file's
// headers without the file header (BITMAPINFOHEADER, then up to 256 colours).
std::vector<unsigned char> DescribeDib(const Dib& dib);

// The bitmap file of a Dib: 54-byte headers, the colour table for 8 bits,
// rows bottom-up. Errors: "ファイル %s を作成できません",
// "ストリームへの書き込みエラー" (also for a Dib that is not 24 or 8 bits or
// whose rows do not match its size).
void WriteBitmapFile(const Dib& dib, const FilePath& path);

}  // namespace lf
