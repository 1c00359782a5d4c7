#pragma once
// What one picture may take, for every decoder, the scaling and the bitmap
// writer alike, and the error a refused picture raises.
#include <cstdint>

namespace lf {

// What one decode may allocate, in bytes: its pixels (rows padded to 4) and,
// for a JPEG, the decoder's own memory (a progressive photo's coefficients
// take 2 bytes each). The exe is large-address-aware, so a 32-bit process
// on 64-bit Windows has 4 GiB: 1 GiB leaves room for the file's bytes, the
// scaled copy on screen and fragmentation. It also keeps the bitmap file's
// 32-bit size fields clear of overflow.
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(1) << 30;
// And what one photo may have, whatever its depth: the largest camera photos
// have about 100 million pixels (a few stitched panoramas more). Past this a
// file of a few bytes would claim seconds of decoding and a wallpaper of a
// gigabyte.
constexpr std::uint64_t kMaxPixels = 200'000'000;

// The JPEG decoder's message numbers the other refusals borrow, so every
// refused photo reads alike: data no decoder takes, and a picture past the
// limits above (also what a JPEG's gives).
constexpr int kJpegNotJpeg = 53;      // JERR_NO_SOI
constexpr int kJpegImageTooBig = 41;  // JERR_IMAGE_TOO_BIG

// Bytes of one bitmap row, padded to a multiple of 4.
inline std::uint64_t BitmapStride(std::uint64_t width, int bitsPerPixel) {
    return (width * std::uint64_t(bitsPerPixel) + 31) / 32 * 4;
}

// Whether width x height pixels fit within kMaxPixels and kMaxPixelBytes;
// width and height are non-negative.
inline bool PixelsWithinLimit(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    std::uint64_t stride = BitmapStride(width, bitsPerPixel);
    return width <= kMaxPixels && height <= kMaxPixels && width * height <= kMaxPixels &&
           stride <= kMaxPixelBytes && stride * height <= kMaxPixelBytes;
}

// Raises "JPEG エラー #%d" with a decoder's message number.
[[noreturn]] void RaiseDecoderError(int code);

}  // namespace lf
