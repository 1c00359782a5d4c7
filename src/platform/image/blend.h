#pragma once
// One frame of a fade: two pictures of the same size mixed pixel by pixel.
#include <cstddef>
#include <cstdint>

namespace lf {

// out = from + (to - from) x weight / 256 in each byte of count 32-bit
// pixels (B,G,R and the fourth byte alike); weight 0 is from, 256 is to.
// out may be either source.
void BlendPixels(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                 std::size_t count, int weight);

}  // namespace lf
