#include "platform/image/blend.h"

namespace lf {

// Two bytes of a pixel at a time in one 32-bit product (red and blue, then
// green and the fourth byte), so a frame of a large window takes a few
// multiplications a pixel and no branch.
void BlendPixels(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                 std::size_t count, int weight) {
    const std::uint32_t w = weight <= 0 ? 0u : weight >= 256 ? 256u : std::uint32_t(weight);
    const std::uint32_t v = 256 - w;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = from[i], b = to[i];
        const std::uint32_t lo = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8 & 0x00FF00FFu;
        const std::uint32_t hi = ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w) & 0xFF00FF00u;
        out[i] = lo | hi;
    }
}

}  // namespace lf
