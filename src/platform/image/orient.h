#pragma once
// Turning and mirroring decoded pixels to a photo's Exif orientation.
#include <cstddef>

#include "platform/image/bitmap.h"
#include "platform/image/orientation.h"

namespace lf {

// Places the source rows y0 .. y0+count-1 (numbered from the top; the first
// at `first`, the next `step` bytes on) of a srcWidth x srcHeight picture of
// bytesPerPixel (3 or 1) into `out`, which already has the oriented size
// (sides swapped for orientations 5 to 8) and depth. Rows can come in any
// order and batches; together they fill `out` once.
void OrientRows(const unsigned char* first, std::ptrdiff_t step, int y0, int count, int srcWidth,
                int srcHeight, int bytesPerPixel, Orientation orientation, Dib& out);

}  // namespace lf
