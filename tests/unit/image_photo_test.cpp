#include "platform/image/bitmap.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image_test_support.h"

namespace {

using namespace lf_test;

// Photos made once with ImageMagick, and libjpeg-turbo's djpeg decodes of
// them as the reference.
class ImagePhoto : public SuiteFolder<ImagePhoto> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const std::string plasma = "convert -seed 7 -size 97x61 plasma:fractal ";
        const std::string tall = "convert -seed 3 -size 300x700 plasma:fractal ";
        Sh(plasma + "-quality 85 " + At("colour.jpg"));
        Sh(plasma + "-quality 90 -sampling-factor 1x1 " + At("colour444.jpg"));
        Sh(plasma + "-quality 80 -interlace JPEG " + At("progressive.jpg"));
        Sh(plasma + "-colorspace Gray -type Grayscale -quality 85 " + At("grey.jpg"));
        Sh(plasma + "-quality 95 " + At("original.png"));
        Sh("convert " + At("original.png") + " -colorspace CMYK -quality 95 " + At("cmyk.jpg"));
        Sh(tall + "-quality 85 " + At("tall.jpg"));
        Sh(tall + "-colorspace Gray -type Grayscale " + At("tallgrey.jpg"));
        Sh("convert " + At("tall.jpg") + " -colorspace CMYK " + At("tallcmyk.jpg"));
        for (const char* name : {"colour", "colour444", "progressive", "tall"})
            Sh("djpeg -dct float -bmp -outfile " + At(std::string(name) + ".ref.bmp") + " " +
               At(std::string(name) + ".jpg"));
        Sh("djpeg -dct float -colors 236 -bmp -outfile " + At("grey.ref.bmp") + " " + At("grey.jpg"));
        Sh("convert " + At("original.png") + " -type TrueColor BMP3:" + At("original.bmp"));
    }
};

TEST_F(ImagePhoto, ColourDecodesLikeDjpeg) {
    for (const char* name : {"colour", "colour444", "progressive", "tall"}) {
        SCOPED_TRACE(name);
        lf::LoadedImage photo;
        photo.LoadFromFile(At(std::string(name) + ".jpg"));
        EXPECT_EQ(photo.GetFormat(), lf::LoadedImage::Format::Jpeg);
        EXPECT_FALSE(photo.Grayscale());
        lf::Dib dib;
        photo.Decode(dib);
        lf::Dib ref = DecodeFile(At(std::string(name) + ".ref.bmp"));
        EXPECT_EQ(photo.Width(), ref.width);
        EXPECT_EQ(photo.Height(), ref.height);
        ASSERT_EQ(dib.bitsPerPixel, 24);
        EXPECT_EQ(dib.stride, ref.stride);
        EXPECT_TRUE(dib.bits == ref.bits);
    }
}

TEST_F(ImagePhoto, GreyDecodesTo236LevelsLikeDjpeg) {
    lf::LoadedImage photo;
    photo.LoadFromFile(At("grey.jpg"));
    EXPECT_TRUE(photo.Grayscale());
    lf::Dib dib;
    photo.Decode(dib);
    ASSERT_EQ(dib.bitsPerPixel, 8);
    ASSERT_EQ(dib.palette.size(), 236u);
    for (std::size_t i = 0; i < dib.palette.size(); ++i) {
        std::uint32_t c = dib.palette[i];
        EXPECT_EQ(c, (c & 0xFF) * 0x010101u) << "entry " << i;
    }
    EXPECT_EQ(dib.palette.front(), 0u);
    EXPECT_EQ(dib.palette.back(), 0xFFFFFFu);

    lf::Dib ref = DecodeFile(At("grey.ref.bmp"));  // its table is padded to 256
    ASSERT_GE(ref.palette.size(), 236u);
    EXPECT_TRUE(std::equal(dib.palette.begin(), dib.palette.end(), ref.palette.begin()));
    EXPECT_TRUE(dib.bits == ref.bits);
}

TEST_F(ImagePhoto, CmykShowsTheColoursOfTheOriginal) {
    lf::Dib original = DecodeFile(At("original.bmp"));
    lf::Dib cmyk = DecodeFile(At("cmyk.jpg"));
    ASSERT_EQ(cmyk.bitsPerPixel, 24);
    ASSERT_EQ(cmyk.bits.size(), original.bits.size());
    double total = 0;
    for (int y = 0; y < cmyk.height; ++y)
        for (int i = 0; i < cmyk.width * 3; ++i) total += std::abs(cmyk.Row(y)[i] - original.Row(y)[i]);
    EXPECT_LT(total / (cmyk.width * cmyk.height * 3), 4.0);
}

TEST_F(ImagePhoto, SaveAsBitmapWritesTheDecodedPhoto) {
    for (const char* name : {"colour.jpg", "grey.jpg", "cmyk.jpg", "tall.jpg", "tallgrey.jpg",
                             "tallcmyk.jpg", "progressive.jpg", "original.bmp"}) {
        SCOPED_TRACE(name);
        lf::LoadedImage photo;
        photo.LoadFromFile(At(name));
        lf::Dib dib;
        photo.Decode(dib);
        lf::WriteBitmapFile(dib, At("expected.bmp"));
        WriteBytes(At("LFWallpaper.bmp"), Bytes(5, 'x'));
        photo.SaveAsBitmap(At("LFWallpaper.bmp"));
        EXPECT_TRUE(ReadBytes(At("LFWallpaper.bmp")) == ReadBytes(At("expected.bmp")));
    }
}

TEST_F(ImagePhoto, EmptyFileLoadsAsZeroByZeroButDoesNotDecode) {
    WriteBytes(At("empty.jpg"), Bytes{});
    lf::LoadedImage photo;
    photo.LoadFromFile(At("empty.jpg"));
    EXPECT_EQ(photo.Width(), 0);
    EXPECT_EQ(photo.Height(), 0);
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "JPEG エラー #42");
    const Bytes old(3, 'o');
    WriteBytes(At("wall.bmp"), old);
    EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(At("wall.bmp")); }), "JPEG エラー #42");
    EXPECT_EQ(ReadBytes(At("wall.bmp")), old);
}

TEST_F(ImagePhoto, LoadErrors) {
    const Bytes good = ReadBytes(At("colour.jpg"));
    Bytes precision = good;
    precision[FrameHeader(good) + 2] = 12;
    const struct {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "JPEG エラー #53"},
        {"one byte", Bytes{0xFF}, "JPEG エラー #53"},
        {"header only", Bytes(good.begin(), good.begin() + 20), "JPEG エラー #51"},
        {"12-bit samples", precision, "JPEG エラー #15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(At("bad.jpg"), c.bytes);
        lf::LoadedImage photo;
        photo.LoadFromFile(At("colour.jpg"));
        EXPECT_EQ(ErrorOf([&] { photo.LoadFromFile(At("bad.jpg")); }), c.error);
        EXPECT_EQ(photo.Width(), 97);  // the failed load kept the photo
    }
    lf::LoadedImage photo;
    const std::string missing = At("missing.jpg");
    EXPECT_EQ(ErrorOf([&] { photo.LoadFromFile(missing); }),
              lf::Format("ファイル %s は開けません", missing.c_str()));
}

TEST_F(ImagePhoto, DamagedDataDecodesWithoutError) {
    const Bytes good = ReadBytes(At("tall.jpg"));
    const lf::Dib whole = DecodeFile(At("tall.jpg"));
    Bytes scribbled = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) scribbled[i] ^= 0x5A;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"scribbled", scribbled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(At("damaged.jpg"), c.bytes);
        lf::LoadedImage photo;
        photo.LoadFromFile(At("damaged.jpg"));
        lf::Dib dib;
        EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "(no error)");
        ASSERT_EQ(dib.height, 700);
        EXPECT_TRUE(std::equal(dib.Row(0), dib.Row(0) + 900, whole.Row(0)));
        EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(At("damaged.bmp")); }), "(no error)");
    }
}

TEST_F(ImagePhoto, HugeDimensionsAreRefusedBeforeAllocating) {
    Bytes huge = ReadBytes(At("colour.jpg"));
    std::size_t sof = FrameHeader(huge);
    huge[sof + 3] = 0xEA, huge[sof + 4] = 0x60;  // height 60000
    huge[sof + 5] = 0xEA, huge[sof + 6] = 0x60;  // width 60000
    WriteBytes(At("huge.jpg"), huge);
    lf::LoadedImage photo;
    photo.LoadFromFile(At("huge.jpg"));
    EXPECT_EQ(photo.Width(), 60000);
    EXPECT_EQ(photo.Height(), 60000);
    ExpectTooLarge(photo, At("huge.bmp"));
}

TEST_F(ImagePhoto, CopiesShareTheBytesAndDecodeAlike) {
    lf::LoadedImage photo;
    photo.LoadFromFile(At("colour.jpg"));
    lf::LoadedImage copy = photo;
    photo.LoadFromFile(At("grey.jpg"));
    lf::Dib dib;
    copy.Decode(dib);
    EXPECT_EQ(dib.bitsPerPixel, 24);
    EXPECT_TRUE(dib.bits == DecodeFile(At("colour.ref.bmp")).bits);
}

}  // namespace

namespace {

// A preparation overtaken by the user stops: every JPEG decode and write
// raises DecodeCancelled while the flag is set, leaves no bitmap file, and
// the same photo decodes once it is cleared.
TEST_F(ImagePhoto, ACancelStopsEveryDecodeAndWrite) {
    for (const char* name : {"colour", "progressive", "grey", "tall"}) {
        SCOPED_TRACE(name);
        std::atomic<bool> cancel{true};
        lf::LoadedImage photo;
        photo.LoadFromFile(At(std::string(name) + ".jpg"));
        photo.SetCancel(&cancel);
        const std::string bmp = At(std::string(name) + ".cancelled.bmp");
        lf::Dib dib;
        EXPECT_THROW(photo.Decode(dib), lf::DecodeCancelled);
        EXPECT_THROW(photo.DecodeAtSize(20, 20, dib), lf::DecodeCancelled);
        EXPECT_THROW(photo.DecodeToCover(20, 20, dib), lf::DecodeCancelled);
        EXPECT_THROW(photo.SaveAsBitmap(bmp), lf::DecodeCancelled);
        EXPECT_THROW(photo.SaveAsBitmap(bmp, 20, 20), lf::DecodeCancelled);
        EXPECT_FALSE(std::filesystem::exists(bmp));
        EXPECT_FALSE(std::filesystem::exists(bmp + ".tmp~"));
        cancel = false;
        photo.DecodeAtSize(20, 20, dib);
        EXPECT_EQ(dib.width, 20);
        photo.SaveAsBitmap(bmp, 20, 20);
        EXPECT_TRUE(std::filesystem::exists(bmp));
    }
}

// Set while a decode runs, the flag stops it at the next row of blocks read
// or band of rows out: a progressive photo while its scans are read (the flag
// set by the reader at its third piece), a baseline one while its rows come
// out (set when the first band is done).
TEST_F(ImagePhoto, ACancelMidwayStopsAtTheNextRows) {
    struct Run {
        Bytes bytes;
        std::size_t at = 0;
        int reads = 0, bands = 0;
        int cancelAtRead = 0, cancelAtBand = 0;
        std::atomic<bool> cancel{false};
        Bytes rows;
        std::ptrdiff_t stride = 0;
    };
    const struct {
        const char* name;
        int cancelAtRead, cancelAtBand;
    } cases[] = {{"progressive", 3, 0}, {"tall", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        run.bytes = ReadBytes(At(std::string(c.name) + ".jpg"));
        run.cancelAtRead = c.cancelAtRead;
        run.cancelAtBand = c.cancelAtBand;
        lf::JpegInput input;
        input.context = &run;
        input.cancel = &run.cancel;
        input.read = [](void* context, unsigned char* into, std::size_t n) {
            Run& r = *static_cast<Run*>(context);
            n = std::min({n, std::size_t(256), r.bytes.size() - r.at});  // many small pieces
            std::memcpy(into, r.bytes.data() + r.at, n);
            r.at += n;
            if (++r.reads == r.cancelAtRead) r.cancel = true;
            return n;
        };
        lf::JpegSink sink{&run, 16,
                          [](void* context, const lf::JpegFrame* f) {
                              Run& r = *static_cast<Run*>(context);
                              r.stride = std::ptrdiff_t(f->width) * f->channels;
                              r.rows.resize(std::size_t(r.stride) * std::size_t(f->height));
                              return 0;
                          },
                          [](void* context, int y0, int, unsigned char** first, std::ptrdiff_t* step) {
                              Run& r = *static_cast<Run*>(context);
                              *first = r.rows.data() + y0 * r.stride;
                              *step = r.stride;
                              return 0;
                          },
                          [](void* context, int, int) {
                              Run& r = *static_cast<Run*>(context);
                              if (++r.bands == r.cancelAtBand) r.cancel = true;
                              return 0;
                          }};
        EXPECT_EQ(lf::DecodeJpeg(input, &sink), lf::kJpegCancelled);
        if (c.cancelAtRead) {
            EXPECT_LE(run.reads, c.cancelAtRead + 1);
            EXPECT_EQ(run.bands, 0);
        } else {
            EXPECT_EQ(run.bands, c.cancelAtBand);
        }
    }
}

}  // namespace
