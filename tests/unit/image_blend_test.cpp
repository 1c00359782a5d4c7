#include "platform/image/blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The ends are the two pictures exactly, half-way each byte the mean, and
// every pixel the same whether it falls in a block of four or in the tail.
TEST(BlendPixels, EndsMiddleAndTail) {
    const struct {
        int weight;
        std::uint32_t expected;
    } cases[] = {{0, 0xFF10F080}, {-7, 0xFF10F080}, {256, 0x00F01000}, {999, 0x00F01000},
                 {128, 0x7F808040}, {64, 0xBF48B860}, {255, 0x00EF1000}};
    for (const auto& c : cases)
        for (std::size_t count : {1u, 3u, 4u, 7u, 9u}) {
            SCOPED_TRACE(testing::Message() << "weight " << c.weight << ", " << count << " pixels");
            std::vector<std::uint32_t> from(count, 0xFF10F080), to(count, 0x00F01000), out(count);
            lf::BlendPixels(from.data(), to.data(), out.data(), count, c.weight);
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(out[i], c.expected) << i;
        }
    // In place over either source.
    std::vector<std::uint32_t> a(5, 0x00000000), b(5, 0x00FEFEFE);
    lf::BlendPixels(a.data(), b.data(), a.data(), a.size(), 128);
    EXPECT_EQ(a, std::vector<std::uint32_t>(5, 0x007F7F7F));
}

}  // namespace
