#pragma once
// Nearest-neighbour scaling, as StretchBlt with COLORONCOLOR draws: what the
// tests, the benchmarks and the fuzz targets hold the program's own reduction
// against. The program itself never scales this way.
#include "platform/image/bitmap.h"

namespace lf {

// Nearest-neighbour scaling to a 24-bit B,G,R Dib of width x height: source
// x = floor(dx * srcW / dstW), likewise for rows (counted from the top), as
// StretchBlt with COLORONCOLOR picks them. An empty source or target size
// gives an empty Dib; a target past kMaxPixelBytes raises "JPEG エラー #%d"
// with kJpegImageTooBig.
void ScaleNearest(const Dib& src, int width, int height, Dib& out);

}  // namespace lf
