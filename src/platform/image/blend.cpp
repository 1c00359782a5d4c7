#include "platform/image/blend.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define LF_BLEND_SSE2 1
#endif

namespace lf {

namespace {

// Two bytes of a pixel at a time in one 32-bit product (red and blue, then
// green and the fourth byte): a few multiplications a pixel, no branch.
void BlendScalar(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                 std::size_t count, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = from[i], b = to[i];
        const std::uint32_t lo = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8 & 0x00FF00FFu;
        const std::uint32_t hi = ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w) & 0xFF00FF00u;
        out[i] = lo | hi;
    }
}

#ifdef LF_BLEND_SSE2
// Four pixels at a time in 16-bit lanes: a x v + b x w stays below 65,536.
// The build targets processors before SSE2, so only this function uses it,
// and only where the processor says it has it.
__attribute__((target("sse2"))) std::size_t BlendSse2(const std::uint32_t* from,
                                                      const std::uint32_t* to, std::uint32_t* out,
                                                      std::size_t count, std::uint32_t w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i vw = _mm_set1_epi16(static_cast<short>(w));
    const __m128i vv = _mm_set1_epi16(static_cast<short>(256 - w));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), vv),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vw));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), vv),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), vw));
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}
#endif

}  // namespace

void BlendPixels(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                 std::size_t count, int weight) {
    const std::uint32_t w = weight <= 0 ? 0u : weight >= 256 ? 256u : std::uint32_t(weight);
    std::size_t done = 0;
#ifdef LF_BLEND_SSE2
    static const bool sse2 = __builtin_cpu_supports("sse2");
    if (sse2) done = BlendSse2(from, to, out, count, w);
#endif
    BlendScalar(from + done, to + done, out + done, count - done, w);
}

}  // namespace lf
