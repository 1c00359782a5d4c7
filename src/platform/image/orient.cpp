#include "platform/image/orient.h"

#include <cstring>

namespace lf {

namespace {

template <int B>
inline void CopyPixel(unsigned char* d, const unsigned char* s) {
    // Loads before stores: the bytes may alias, so interleaving them costs.
    if (B == 3) {
        unsigned char b0 = s[0], b1 = s[1], b2 = s[2];
        d[0] = b0, d[1] = b1, d[2] = b2;
    } else {
        d[0] = s[0];
    }
}

template <int B>
void Place(const unsigned char* first, std::ptrdiff_t step, int y0, int count, int w, int h,
           Orientation orientation, Dib& out) {
    if (!orientation.SwapsSides()) {
        const bool flip = orientation.FlipsRows();
        const bool mirror = orientation.MirrorsRows();
        for (int i = 0; i < count; ++i) {
            const unsigned char* s = first + std::ptrdiff_t(i) * step;
            const int y = y0 + i;
            unsigned char* d = out.Row(flip ? h - 1 - y : y);
            if (!mirror) {
                std::memcpy(d, s, std::size_t(w) * B);
                continue;
            }
            unsigned char* p = d + std::size_t(w - 1) * B;
            for (int x = 0; x < w; ++x, s += B, p -= B) CopyPixel<B>(p, s);
        }
        return;
    }
    // Source row y becomes a column, source column x a row. Walking the
    // band column by column writes each destination row's run in one go.
    const bool leftColumnFirst = orientation.RowToColumnFromLeft();  // row y -> column y
    const bool topRowFirst = orientation.ColumnToRowFromTop();       // column x -> row x
    const int firstColumn = leftColumnFirst ? y0 : h - 1 - y0;
    const std::ptrdiff_t along = leftColumnFirst ? B : -B;
    for (int x = 0; x < w; ++x) {
        unsigned char* d = out.Row(topRowFirst ? x : w - 1 - x) + std::ptrdiff_t(firstColumn) * B;
        const unsigned char* s = first + std::ptrdiff_t(x) * B;
        for (int i = 0; i < count; ++i, s += step, d += along) CopyPixel<B>(d, s);
    }
}

}  // namespace

void OrientRows(const unsigned char* first, std::ptrdiff_t step, int y0, int count, int srcWidth,
                int srcHeight, int bytesPerPixel, Orientation orientation, Dib& out) {
    if (count <= 0 || srcWidth <= 0) return;
    if (bytesPerPixel == 3)
        Place<3>(first, step, y0, count, srcWidth, srcHeight, orientation, out);
    else
        Place<1>(first, step, y0, count, srcWidth, srcHeight, orientation, out);
}

}  // namespace lf
