#pragma once
// The Exif orientation of a JPEG file: which way up its stored pixels are
// meant to be seen. Pure byte parsing of the file already in memory: no
// copies, no allocation, every read checked against the bounds.
#include <cstddef>

namespace lf {

// Exif orientation values: 1 as stored, 2 mirrored left-right, 3 turned
// 180 degrees, 4 mirrored top-bottom, 5 transposed, 6 turned 90 degrees
// clockwise, 7 transversed, 8 turned 90 degrees counter-clockwise.
constexpr int kOrientationUpright = 1;

// Whether showing a photo of this orientation swaps its width and height.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The orientation tag (0x0112) of IFD0 in an APP1 payload ("Exif\0\0" and
// a TIFF header, either byte order). 0 when there is none or it is damaged,
// out of bounds or outside 1..8.
int ExifOrientation(const unsigned char* app1, std::size_t size);

// The orientation in the first Exif APP1 segment among the markers before
// the scan of a JPEG file; 0 when there is none or the markers are damaged.
int JpegOrientation(const unsigned char* file, std::size_t size);

}  // namespace lf
