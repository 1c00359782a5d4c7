#include "core/slideshow.h"
#include "platform/image/exif.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/orient.h"
#include "platform/image/picture.h"
#include "platform/image/reduce.h"
#include "support/scale_nearest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <random>

#include "image_test_support.h"

namespace {

using namespace lf_test;

lf::Dib Random(int w, int h, int bits, unsigned seed) {
    lf::Dib d;
    lf::ResetPixels(d, w, h, bits);
    std::mt19937 rng(seed);
    for (auto& b : d.bits) b = static_cast<unsigned char>(rng());
    if (bits == 8)
        for (std::uint32_t i = 0; i < 256; ++i) d.palette.push_back((i * 0x9E3779B1u) & 0xFFFFFF);
    return d;
}

// Channel c of the pixel at x, y (as B,G,R; a grey Dib has one channel).
int Px(const lf::Dib& d, int x, int y, int c) {
    const unsigned char* p = d.Row(y);
    if (d.bitsPerPixel == 24) return p[x * 3 + c];
    const std::uint32_t e = d.palette.empty() ? p[x] * 0x010101u : d.palette[p[x]];
    return (e >> (8 * c)) & 0xFF;
}

// The exact area average of an upright source, in doubles.
double Reference(const lf::Dib& s, int w, int h, int x, int y, int c) {
    const double x0 = double(x) * s.width / w, x1 = double(x + 1) * s.width / w;
    const double y0 = double(y) * s.height / h, y1 = double(y + 1) * s.height / h;
    double sum = 0;
    for (int j = int(y0); j < s.height && j < y1; ++j)
        for (int i = int(x0); i < s.width && i < x1; ++i) {
            double a = (std::min<double>(i + 1, x1) - std::max<double>(i, x0)) *
                       (std::min<double>(j + 1, y1) - std::max<double>(j, y0));
            sum += a * Px(s, i, j, c);
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(BoxReducer, AreaAverageOfEveryShape) {
    const struct {
        int sw, sh, w, h, bits;
    } cases[] = {
        {64, 48, 16, 12, 24},   // whole factors
        {97, 61, 13, 7, 24},    // primes: every output straddles
        {50, 40, 50, 40, 24},   // the same size: a copy
        {7, 5, 19, 11, 24},     // enlarged
        {300, 2, 17, 1, 24},    // one row out
        {33, 29, 10, 9, 8},     // paletted in colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.w << "x" << c.h);
        lf::Dib src = Random(c.sw, c.sh, c.bits, 7), out;
        lf::ReduceDib(src, lf::kOrientationUpright, c.w, c.h, out);
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        ASSERT_EQ(out.bitsPerPixel, 24);
        double worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(worst, std::abs(Px(out, x, y, ch) - Reference(src, c.w, c.h, x, y, ch)));
        EXPECT_LE(worst, 1.0);
    }
}

TEST(BoxReducer, GreyStaysGreyWithAllLevels) {
    lf::Dib src;
    lf::ResetPixels(src, 40, 30, 8);
    for (int i = 0; i < 236; ++i) src.palette.push_back(std::uint32_t(i * 255 / 235) * 0x010101u);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) src.Row(y)[x] = static_cast<unsigned char>((x * 7 + y) % 236);
    lf::Dib out;
    lf::ReduceDib(src, lf::kOrientationUpright, 9, 7, out);
    ASSERT_EQ(out.bitsPerPixel, 8);
    ASSERT_EQ(out.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out.palette[std::size_t(i)], std::uint32_t(i) * 0x010101u);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_LE(std::abs(Px(out, x, y, 0) - Reference(src, 9, 7, x, y, 0)), 1.0);
}

// Turning inside the reduction gives what reducing a turned copy gives.
TEST(BoxReducer, EveryOrientationAsATurnedCopy) {
    for (int bits : {24, 8})
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(testing::Message() << bits << " bits, orientation " << o);
            lf::Dib src = Random(37, 23, bits, unsigned(o));
            if (bits == 8) src.palette.clear();  // grey levels
            const bool swap = lf::OrientationSwapsSides(o);
            lf::Dib turned;
            lf::ResetPixels(turned, swap ? 23 : 37, swap ? 37 : 23, bits);
            turned.palette = src.palette;
            for (int y = 0; y < 23; ++y)
                lf::OrientRows(src.Row(y), 0, y, 1, 37, 23, bits / 8, o, turned);
            const int w = swap ? 9 : 14, h = swap ? 14 : 9;
            lf::Dib direct, viaCopy;
            lf::ReduceDib(src, o, w, h, direct);
            lf::ReduceDib(turned, lf::kOrientationUpright, w, h, viaCopy);
            ASSERT_EQ(direct.width, w);
            ASSERT_EQ(direct.height, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_LE(std::abs(Px(direct, x, y, c) - Px(viaCopy, x, y, c)), 1)
                            << x << "," << y;
        }
}

// However many source pixels an output pixel covers, it is their mean,
// rounded: a flat picture stays flat. Past 65,535 rows or 16.7 million
// columns the sums no longer fit 32 bits.
TEST(BoxReducer, ExactAtExtremeRatios) {
    const struct {
        int sw, sh, w, h, bits;
    } cases[] = {
        {4000, 1, 1, 1, 24},      {1, 4000, 1, 1, 24},  {60000, 1, 1, 1, 24},
        {1, 60000, 1, 1, 8},      {4000, 3, 3, 2, 24},  {65537, 2, 2, 1, 8},
        {6250, 2, 100, 1, 24},    {2, 100000, 1, 3, 24}, {3, 1, 60000, 1, 24},
        {17000000, 1, 3, 1, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.w << "x" << c.h);
        lf::Dib src = Random(c.sw, c.sh, c.bits, 11), out;
        src.palette.clear();  // grey levels
        lf::ReduceDib(src, lf::kOrientationUpright, c.w, c.h, out);
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        const int channels = c.bits / 8;
        double worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int ch = 0; ch < channels; ++ch)
                    worst = std::max(worst, std::abs(Px(out, x, y, ch) - Reference(src, c.w, c.h, x, y, ch)));
        EXPECT_LE(worst, 0.5 + 1.0 / 256);

        std::fill(src.bits.begin(), src.bits.end(), 255);
        lf::ReduceDib(src, lf::kOrientationUpright, c.w, c.h, out);
        int lowest = 255;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w * channels; ++x) lowest = std::min<int>(lowest, out.Row(y)[x]);
        EXPECT_EQ(lowest, 255);
    }
}

// The middle that fills a target of other proportions: the same pixels as
// the middle cut from an upright copy and reduced, for every orientation.
TEST(BoxReducer, MiddleCutToTheTargetsProportions) {
    for (int bits : {24, 8})
        for (int o = 1; o <= 8; ++o)
            for (auto [w, h] : {std::pair{20, 5}, std::pair{5, 20}, std::pair{60, 15}}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, orientation " << o << ", " << w
                                                << "x" << h);
                // Square, so that every orientation cuts an even margin on the same side.
                lf::Dib src = Random(37, 37, bits, unsigned(o));
                if (bits == 8) src.palette.clear();
                lf::Dib turned;
                lf::ResetPixels(turned, 37, 37, bits);
                for (int y = 0; y < 37; ++y) lf::OrientRows(src.Row(y), 0, y, 1, 37, 37, bits / 8, o, turned);
                const lf::DrawRect cut = lf::CoverCrop(37, 37, w, h);
                ASSERT_EQ((37 - cut.width) % 2 + (37 - cut.height) % 2, 0);
                lf::Dib middle;
                lf::ResetPixels(middle, cut.width, cut.height, bits);
                for (int y = 0; y < cut.height; ++y)
                    std::memcpy(middle.Row(y),
                                turned.Row((37 - cut.height) / 2 + y) + (37 - cut.width) / 2 * (bits / 8),
                                std::size_t(cut.width) * (bits / 8));
                lf::Dib direct, viaCopy;
                lf::ReduceDibMiddle(src, o, w, h, direct);
                lf::ReduceDib(middle, lf::kOrientationUpright, w, h, viaCopy);
                ASSERT_EQ(direct.width, w);
                ASSERT_EQ(direct.height, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_LE(std::abs(Px(direct, x, y, c) - Px(viaCopy, x, y, c)), 1)
                                << x << "," << y;
            }
}

TEST(BoxReducer, EmptyTargetGivesEmptyAndTooLargeRaises) {
    lf::Dib src = Random(8, 8, 24, 1), out = Random(4, 4, 24, 2);
    lf::ReduceDib(src, 1, 0, 5, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ErrorOf([&] { lf::ReduceDib(src, 1, 40000, 40000, out); }), "JPEG エラー #41");
}

TEST(JpegScale, SmallestEighthThatCovers) {
    const struct {
        int w, h, needW, needH, eighths;
    } cases[] = {
        {5472, 3648, 300, 200, 1},  // 684 x 456
        {4000, 3000, 1920, 1440, 4},
        {4000, 3000, 1921, 1440, 4},
        {4000, 3000, 2001, 1440, 5},
        {4000, 3000, 4000, 3000, 8},
        {100, 100, 200, 200, 8},    // enlarged: full size
        {9, 9, 3, 3, 2},            // ceil(9 * 2 / 8) = 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " for " << c.needW << "x" << c.needH);
        const int m = lf::JpegScaleToCover(c.w, c.h, c.needW, c.needH);
        EXPECT_EQ(m, c.eighths);
        if (m < 8) {
            EXPECT_GE(lf::JpegScaledSide(c.w, m), c.needW);
            EXPECT_GE(lf::JpegScaledSide(c.h, m), c.needH);
        }
    }
}

// ---- Photos ----

// A copy of a JPEG tagged with an Exif orientation.
Bytes Turned(const Bytes& jpeg, int orientation) {
    const unsigned char app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0,
                                  8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                  static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
    // Made at its full size first: growing a 2-byte vector by inserts makes
    // GCC 12 warn of a copy out of its bounds (-Warray-bounds).
    Bytes b(jpeg.size() + sizeof app1);
    std::copy(jpeg.begin(), jpeg.begin() + 2, b.begin());
    std::copy(app1, app1 + sizeof app1, b.begin() + 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), b.begin() + 2 + sizeof app1);
    return b;
}

// Mean absolute difference of a Dib and a raw R,G,B file of the same size.
double MeanDiff(const lf::Dib& d, const std::string& rgb) {
    const Bytes raw = ReadBytes(rgb);
    EXPECT_EQ(raw.size(), std::size_t(d.width) * d.height * 3);
    if (raw.size() != std::size_t(d.width) * d.height * 3) return 1e9;
    double sum = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(Px(d, x, y, c) - raw[(std::size_t(y) * d.width + x) * 3 + 2 - c]);
    return sum / (double(d.width) * d.height * 3);
}

class PhotoAtSize : public SuiteFolder<PhotoAtSize> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        // A photo-like picture (smooth areas, fine detail, hard edges), its grey
        // copy, and a zone plate: rings that get finer outwards, where
        // dropped pixels make moiré.
        Sh("convert -size 1600x1200 -seed 4 plasma:fractal -blur 0x0.7 -stroke black "
           "-strokewidth 3 -draw 'line 100,1100 1500,80' -draw 'circle 800,600 800,900' "
           "-quality 92 " + At("photo.jpg"));
        Sh("convert " + At("photo.jpg") + " -colorspace Gray -quality 92 " + At("grey.jpg"));
        Sh("convert " + At("photo.jpg") + " -interlace JPEG -quality 90 " + At("prog.jpg"));
        Sh("convert -size 1700x1700 radial-gradient: -negate -evaluate pow 2 -function Sinusoid "
           "212.5,90,0.5,0.5 -gravity center -crop 1200x1200+0+0 +repage -quality 95 " +
           At("zone.jpg"));
    }
};

// Against ImageMagick's box filter on the full-size decode: the reduced
// picture stays close, where today's dropped pixels did not.
TEST_F(PhotoAtSize, CloseToTheBoxFilterOfTheFullDecode) {
    const struct {
        const char* file;
        int w, h;
        double limit;
    } cases[] = {
        {"photo.jpg", 300, 225, 3}, {"grey.jpg", 300, 225, 3}, {"zone.jpg", 300, 300, 10},
        {"zone.jpg", 200, 200, 10},   // DCT scale 2/8, then the box filter by 1.5
        {"prog.jpg", 150, 100, 3},    // progressive at 1/8: its DC scans alone
        {"photo.jpg", 1000, 750, 3},  // DCT scale 5/8, then the box filter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        lf::LoadedImage photo;
        photo.LoadFromFile(At(c.file));
        photo.SaveAsBitmap(At("full.bmp"));
        Sh("convert " + At("full.bmp") + " -filter Box -resize " + std::to_string(c.w) + "x" +
           std::to_string(c.h) + "! -depth 8 rgb:" + At("ref.rgb"));
        lf::Dib shown, full, nearest;
        photo.DecodeAtSize(c.w, c.h, shown);
        photo.Decode(full);
        lf::ScaleNearest(full, c.w, c.h, nearest);
        const double now = MeanDiff(shown, At("ref.rgb")), before = MeanDiff(nearest, At("ref.rgb"));
        std::printf("  %s at %dx%d: mean |difference| %.2f (dropped pixels: %.2f)\n", c.file, c.w,
                    c.h, now, before);
        RecordProperty(std::string(c.file) + "@" + std::to_string(c.w), std::to_string(now));
        EXPECT_LE(now, c.limit);
    }
}

TEST_F(PhotoAtSize, DecodedAtTheSmallestScaleAndTurned) {
    const Bytes jpeg = ReadBytes(At("photo.jpg"));
    for (int o : {1, 3, 6, 8}) {
        SCOPED_TRACE(o);
        WriteBytes(At("t.jpg"), Turned(jpeg, o));
        lf::LoadedImage photo;
        photo.LoadFromFile(At("t.jpg"));
        const bool swap = lf::OrientationSwapsSides(o);
        const int w = swap ? 150 : 200, h = swap ? 200 : 150;
        lf::Dib cover;
        photo.DecodeToCover(w, h, cover);
        EXPECT_EQ(cover.width, 200);  // 1/8 of 1600 x 1200, as stored
        EXPECT_EQ(cover.height, 150);
        EXPECT_TRUE(photo.Covers(cover, w, h));
        EXPECT_FALSE(photo.Covers(cover, w + 1, h));
        lf::Dib shown, full, ref;
        photo.DecodeAtSize(w, h, shown);
        photo.Decode(full);  // turned full-size
        lf::ReduceDib(full, lf::kOrientationUpright, w, h, ref);
        ASSERT_EQ(shown.width, w);
        ASSERT_EQ(shown.height, h);
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sum += std::abs(Px(shown, x, y, 1) - Px(ref, x, y, 1));
        EXPECT_LE(sum / (w * h), 3.0);
    }
}

// At 1/8 a progressive photo's AC scans are left out: the brightness is that
// of the whole file decoded at 1/8 (its DC alone), the colour, which libjpeg
// scales from subsampled chroma with a 2x2 transform, loses the detail of
// its AC coefficients (1.2 levels on average here, a saturated picture). A damaged file
// decodes as far as it goes.
TEST_F(PhotoAtSize, ProgressiveAtOneEighthWithoutItsAcScans) {
    Sh("djpeg -dct float -scale 1/8 -bmp -outfile " + At("p8.bmp") + " " + At("prog.jpg"));
    lf::LoadedImage photo;
    photo.LoadFromFile(At("prog.jpg"));
    lf::Dib cover;
    photo.DecodeToCover(200, 150, cover);
    const lf::Dib whole = DecodeFile(At("p8.bmp"));
    ASSERT_EQ(cover.width, 200);
    ASSERT_EQ(cover.height, 150);
    double sum = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(Px(cover, x, y, c) - Px(whole, x, y, c));
    std::printf("  progressive at 1/8 without its AC scans: mean |difference| %.2f\n",
                sum / (200 * 150 * 3));
    EXPECT_LE(sum / (200 * 150 * 3), 1.5);
    Bytes cut = ReadBytes(At("prog.jpg"));
    cut.resize(cut.size() / 3);
    WriteBytes(At("cut.jpg"), cut);
    photo.LoadFromFile(At("cut.jpg"));
    photo.DecodeToCover(200, 150, cover);
    EXPECT_EQ(cover.width, 200);
}

// A progressive file of a few kilobytes whose AC scans repeat thousands of
// times: refused at full size by the scan limit, shown at 1/8 from its DC
// scan without reading the rest.
TEST(ProgressiveScans, RepeatedAcScansAreNotReadAtOneEighth) {
    Bytes b{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 0x01);
    const Bytes frame{0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x10, 0x00, 0x10, 0x00, 0x01, 0x01, 0x11, 0x00};
    b.insert(b.end(), frame.begin(), frame.end());
    for (unsigned char table : {0x00, 0x10}) {  // one code of length 1 for symbol 0
        const Bytes dht{0xFF, 0xC4, 0x00, 0x14, table, 0x01};
        b.insert(b.end(), dht.begin(), dht.end());
        b.insert(b.end(), 15, 0x00);
        b.push_back(0x00);
    }
    const Bytes dc{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    const Bytes ac{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00, 0x00};
    b.insert(b.end(), dc.begin(), dc.end());
    for (int i = 0; i < 3000; ++i) b.insert(b.end(), ac.begin(), ac.end());
    b.push_back(0xFF);
    b.push_back(0xD9);
    lf::LoadedImage photo;
    photo.LoadFromBytes(std::make_shared<const Bytes>(b));
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "JPEG エラー #19");
    photo.DecodeToCover(300, 300, dib);
    EXPECT_EQ(dib.width, 512);
    EXPECT_EQ(dib.height, 512);
}

// The reduced bitmap file: the same pixels as DecodeAtSize; a turned
// full-size file: the same as the full decode, for every orientation.
TEST_F(PhotoAtSize, BitmapFilesReducedAndTurnedInBands) {
    const Bytes jpeg = ReadBytes(At("photo.jpg"));
    const Bytes grey = ReadBytes(At("grey.jpg"));
    for (const Bytes* source : {&jpeg, &grey})
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(testing::Message() << (source == &jpeg ? "colour " : "grey ") << o);
            WriteBytes(At("t.jpg"), Turned(*source, o));
            lf::LoadedImage photo;
            photo.LoadFromFile(At("t.jpg"));
            photo.SaveAsBitmap(At("full.bmp"));
            lf::Dib full;
            photo.Decode(full);
            EXPECT_EQ(DecodeFile(At("full.bmp")).bits, full.bits);
            photo.SaveAsBitmap(At("small.bmp"), 123, 97);
            lf::Dib small, written = DecodeFile(At("small.bmp"));
            photo.DecodeAtSize(123, 97, small);
            EXPECT_EQ(written.width, 123);
            EXPECT_EQ(written.bits, small.bits);
            EXPECT_EQ(written.bitsPerPixel, source == &grey ? 8 : 24);
        }
}

}  // namespace
