#pragma once
// The Exif orientation of a JPEG file (which way up its stored pixels are
// meant to be seen) and the date it was taken. Pure byte parsing of the file already in memory: no
// copies, no allocation, every read checked against the bounds.
#include <cstddef>
#include <optional>

#include "core/photo_date.h"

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

// When the photo was taken, from an APP1 payload: DateTimeOriginal (0x9003)
// of the Exif IFD that IFD0 points to, else DateTime (0x0132) of IFD0, each
// only where it is a date (ParseExifDate). Nothing when neither is.
std::optional<PhotoDate> ExifDateTaken(const unsigned char* app1, std::size_t size);

// The same from the first Exif APP1 segment of a JPEG file.
std::optional<PhotoDate> JpegDateTaken(const unsigned char* file, std::size_t size);

}  // namespace lf
