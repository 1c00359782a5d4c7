#include "platform/image/bitmap.h"
#include "platform/image/picture.h"
#include "support/scale_nearest.h"

#include <cstring>
#include <memory>

#include "image_test_support.h"

namespace {

using namespace lf_test;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

lf::Dib MakeDib(int width, int height, int bits, std::vector<std::uint32_t> palette = {}) {
    lf::Dib d;
    d.width = width;
    d.height = height;
    d.bitsPerPixel = bits;
    d.stride = (width * bits / 8 + 3) / 4 * 4;
    d.palette = std::move(palette);
    d.bits.assign(std::size_t(d.stride) * height, 0);
    return d;
}

TEST(ImageBitmapWriter, ExactBytes) {
    TempDir dir;
    lf::Dib colour = MakeDib(2, 2, 24);
    const unsigned char top[] = {1, 2, 3, 4, 5, 6}, bottom[] = {7, 8, 9, 10, 11, 12};
    std::memcpy(colour.Row(0), top, 6);
    std::memcpy(colour.Row(1), bottom, 6);

    lf::Dib grey = MakeDib(3, 1, 8, {0x102030, 0xAABBCC});
    const unsigned char indices[] = {1, 0, 1};
    std::memcpy(grey.Row(0), indices, 3);

    const struct {
        const char* name;
        const lf::Dib& dib;
        Bytes expected;
    } cases[] = {
        {"2x2 24-bit", colour,
         {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
          40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          7, 8, 9, 10, 11, 12, 0, 0,  // bottom row first
          1, 2, 3, 4, 5, 6, 0, 0}},
        {"3x1 8-bit", grey,
         {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
          40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
          0x30, 0x20, 0x10, 0, 0xCC, 0xBB, 0xAA, 0,  // colour table b,g,r,0
          1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "out.bmp";
        lf::WriteBitmapFile(c.dib, path);
        EXPECT_EQ(ReadBytes(path), c.expected);
        // What the window draws from is the same header, without the file's.
        const std::size_t pixelsAt = c.expected[10];
        EXPECT_EQ(lf::DescribeDib(c.dib), Bytes(c.expected.begin() + 14, c.expected.begin() + pixelsAt));
    }
}

// A Dib the decoder would never make ends in the program's own error text,
// as any box shows it, and leaves no file.
TEST(ImageBitmapWriter, RefusesDibsItCannotWrite) {
    TempDir dir;
    lf::Dib deep = MakeDib(2, 2, 32);
    lf::Dib shortRows = MakeDib(4, 2, 24);
    shortRows.bits.resize(shortRows.bits.size() - 1);
    lf::Dib narrowStride = MakeDib(4, 2, 24);
    narrowStride.stride = 8;
    const struct {
        const char* name;
        const lf::Dib& dib;
    } cases[] = {{"32 bits", deep}, {"short rows", shortRows}, {"narrow stride", narrowStride}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "out.bmp";
        EXPECT_EQ(ErrorOf([&] { lf::WriteBitmapFile(c.dib, path); }), "ストリームへの書き込みエラー");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A bitmap file built by hand: pixel (x, y from the top) is index
// (x + 2y) % colours for paletted depths, B,G,R = (10x, 20y, x+y) otherwise.
Bytes MakeBmpFile(int bits, int width, int height, bool topDown, int colors) {
    const int infoSize = 40;
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t offset = 14 + infoSize + 4 * std::size_t(colors);
    Bytes b(offset + stride * height, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(offset));
    Put32(b, 14, infoSize);
    Put32(b, 18, width);
    Put32(b, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    Put32(b, 46, colors);
    for (int i = 0; i < colors; ++i) Put32(b, 54 + 4 * i, 0x010203u * i);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &b[offset + stride * (topDown ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                unsigned index = (x + 2 * y) % colors;
                std::size_t bit = std::size_t(x) * bits;
                row[bit / 8] |= static_cast<unsigned char>(index << (8 - bits - bit % 8));
            } else {
                unsigned char* p = row + x * (bits / 8);
                p[0] = static_cast<unsigned char>(10 * x);
                p[1] = static_cast<unsigned char>(20 * y);
                p[2] = static_cast<unsigned char>(x + y);
            }
        }
    }
    return b;
}

TEST(ImageBitmapReader, DecodesDepthsAndOrientations) {
    TempDir dir;
    const struct {
        int bits;
        bool topDown;
        int colors;
    } cases[] = {
        {24, false, 0}, {24, true, 0}, {32, false, 0}, {8, false, 200},
        {8, true, 7},   {4, false, 16}, {1, true, 2},
    };
    const int width = 5, height = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, top-down " << c.topDown);
        const std::string path = dir / "in.bmp";
        WriteBytes(path, MakeBmpFile(c.bits, width, height, c.topDown, c.colors));

        lf::LoadedImage photo;
        photo.LoadFromFile(path);
        EXPECT_EQ(photo.GetFormat(), lf::LoadedImage::Format::Bitmap);
        EXPECT_EQ(photo.Width(), width);
        EXPECT_EQ(photo.Height(), height);
        lf::Dib dib;
        photo.Decode(dib);
        ASSERT_EQ(dib.width, width);
        ASSERT_EQ(dib.height, height);
        if (c.bits <= 8) {
            ASSERT_EQ(dib.bitsPerPixel, 8);
            ASSERT_EQ(dib.palette.size(), std::size_t(c.colors));
            EXPECT_EQ(dib.palette.back(), 0x010203u * (c.colors - 1));
            EXPECT_EQ(photo.Grayscale(), c.colors <= 1);
        } else {
            ASSERT_EQ(dib.bitsPerPixel, 24);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                SCOPED_TRACE(::testing::Message() << "x " << x << " y " << y);
                if (c.bits <= 8) {
                    EXPECT_EQ(dib.Row(y)[x], (x + 2 * y) % c.colors);
                } else {
                    const unsigned char* p = dib.Row(y) + 3 * x;
                    EXPECT_EQ(p[0], 10 * x);
                    EXPECT_EQ(p[1], 20 * y);
                    EXPECT_EQ(p[2], x + y);
                }
            }
    }
}

TEST(ImageBitmapReader, DamagedFiles) {
    TempDir dir;
    const std::string path = dir / "in.bmp";
    const Bytes good = MakeBmpFile(24, 4, 4, false, 0);

    // Truncated pixel rows decode as far as the data goes; the rest is black.
    WriteBytes(path, Bytes(good.begin(), good.end() - 20));
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    lf::Dib dib;
    photo.Decode(dib);
    EXPECT_EQ(dib.Row(3)[9], 30);  // bottom row, stored first, is whole
    EXPECT_EQ(dib.Row(0)[9], 0);

    Bytes compressed = good;
    compressed[30] = 1;  // BI_RLE8
    Bytes noWidth = good;
    Put32(noWidth, 18, 0);
    Bytes minHeight = good;
    Put32(minHeight, 22, 0x80000000u);
    const struct {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"compressed", compressed},
        {"zero width", noWidth},
        {"height -2^31", minHeight},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ErrorOf([&] { photo.LoadFromFile(path); }), "JPEG エラー #53");
    }
}

// A file cut inside its pixels shows what it holds and black for the rest:
// exactly what the same bytes padded with zeros show.
TEST(ImageBitmapReader, CutFilesShowAsFarAsTheyGo) {
    const struct {
        int bits;
        bool topDown;
        int colors;
    } cases[] = {{32, false, 0}, {32, true, 0}, {24, false, 0}, {8, true, 7}, {4, false, 16}, {1, false, 2}};
    for (const auto& c : cases) {
        const Bytes whole = MakeBmpFile(c.bits, 37, 3, c.topDown, c.colors);
        const std::size_t pixelBytes = whole.size() - (54 + 4 * std::size_t(c.colors));
        for (std::size_t cut : {std::size_t(1), std::size_t(7), std::size_t(23), pixelBytes}) {
            if (cut > pixelBytes) continue;
            SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << cut << " bytes cut");
            Bytes padded(whole.begin(), whole.end() - cut);
            lf::LoadedImage cutPhoto;
            cutPhoto.LoadFromBytes(std::make_shared<const Bytes>(padded));
            padded.resize(whole.size(), 0);
            lf::LoadedImage paddedPhoto;
            paddedPhoto.LoadFromBytes(std::make_shared<const Bytes>(padded));
            lf::Dib got, expected;
            cutPhoto.Decode(got);
            paddedPhoto.Decode(expected);
            EXPECT_EQ(got.width, 37);
            EXPECT_TRUE(got.bits == expected.bits);
        }
    }
}

lf::Dib Strip(const std::vector<unsigned char>& values, bool horizontal) {
    lf::Dib d = MakeDib(horizontal ? int(values.size()) : 1, horizontal ? 1 : int(values.size()), 24);
    for (std::size_t i = 0; i < values.size(); ++i) {
        unsigned char* p = horizontal ? d.Row(0) + 3 * i : d.Row(int(i));
        p[0] = p[1] = p[2] = values[i];
    }
    return d;
}

std::vector<unsigned char> Values(const lf::Dib& d, bool horizontal) {
    std::vector<unsigned char> v;
    const int n = horizontal ? d.width : d.height;
    for (int i = 0; i < n; ++i) {
        const unsigned char* p = horizontal ? d.Row(0) + 3 * i : d.Row(i);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        v.push_back(p[0]);
    }
    return v;
}

TEST(ImageScaleNearest, PicksPixelsLikeStretchBlt) {
    const std::vector<unsigned char> src = {10, 20, 30, 40};
    const struct {
        int size;
        std::vector<unsigned char> expected;
    } cases[] = {
        {2, {10, 30}},
        {3, {10, 20, 30}},
        {6, {10, 10, 20, 30, 30, 40}},
        {1, {10}},
    };
    for (bool horizontal : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << (horizontal ? "columns " : "rows ") << c.size);
            lf::Dib out;
            lf::ScaleNearest(Strip(src, horizontal), horizontal ? c.size : 1,
                             horizontal ? 1 : c.size, out);
            ASSERT_EQ(out.bitsPerPixel, 24);
            EXPECT_EQ(out.stride % 4, 0);
            EXPECT_EQ(Values(out, horizontal), c.expected);
        }
    }
}

TEST(ImageScaleNearest, PalettedSourceAndEmptySizes) {
    lf::Dib grey = MakeDib(2, 2, 8, {0x000000, 0x808080, 0xFFFFFF});
    grey.Row(0)[0] = 0, grey.Row(0)[1] = 1, grey.Row(1)[0] = 2, grey.Row(1)[1] = 1;
    lf::Dib out;
    lf::ScaleNearest(grey, 4, 4, out);
    ASSERT_EQ(out.width, 4);
    EXPECT_EQ(out.Row(0)[0], 0x00);
    EXPECT_EQ(out.Row(1)[3 * 2], 0x80);
    EXPECT_EQ(out.Row(3)[0], 0xFF);
    EXPECT_EQ(out.Row(3)[3 * 3 + 2], 0x80);

    for (auto size : {std::pair<int, int>{0, 5}, {5, 0}, {-1, 3}}) {
        lf::ScaleNearest(grey, size.first, size.second, out);
        EXPECT_TRUE(out.empty());
    }
    lf::ScaleNearest(lf::Dib(), 5, 5, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
