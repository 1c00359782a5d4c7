// Hostile photos: what a decode may cost in time and memory, and what it
// leaves behind. Allocations made with operator new are counted here, so
// the tests see what the image code holds at its peak.
#include "platform/image/limits.h"
#include "platform/image/picture.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "image_test_support.h"

namespace {

// Bytes live through operator new since Track() started, and their peak.
struct Tracker {
    bool on = false;
    long long live = 0;
    long long peak = 0;
} g_tracker;

void Track() { g_tracker = {true, 0, 0}; }
long long PeakGrowth() {
    g_tracker.on = false;
    return g_tracker.peak;
}

}  // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (g_tracker.on) {
        g_tracker.live += static_cast<long long>(malloc_usable_size(p));
        if (g_tracker.live > g_tracker.peak) g_tracker.peak = g_tracker.live;
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p && g_tracker.on) g_tracker.live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p && g_tracker.on) g_tracker.live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

namespace {

using namespace lf_test;

void Append(Bytes& out, unsigned char marker, const Bytes& body) {
    const std::size_t n = body.size() + 2;
    out.insert(out.end(), {0xFF, marker, static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    out.insert(out.end(), body.begin(), body.end());
}

// A greyscale progressive JPEG of a few bytes a scan: a DC scan, then `scans`
// AC scans of one byte of data each, which the decoder still has to apply to
// every block of the canvas.
Bytes ManyScanJpeg(int width, int height, int scans, int components = 1) {
    Bytes out{0xFF, 0xD8};
    Bytes quant(65, 1);
    quant[0] = 0;
    Append(out, 0xDB, quant);
    Bytes frame{8, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                static_cast<unsigned char>(components)};
    for (int c = 1; c <= components; ++c) frame.insert(frame.end(), {static_cast<unsigned char>(c), 0x11, 0});
    Append(out, 0xC2, frame);
    Bytes oneCode(17, 0);  // one code of length 1, for the value 0
    oneCode[1] = 1;
    oneCode.push_back(0);
    Append(out, 0xC4, oneCode);  // DC table 0
    oneCode[0] = 0x10;
    Append(out, 0xC4, oneCode);  // AC table 0
    Bytes dcScan{static_cast<unsigned char>(components)};
    for (int c = 1; c <= components; ++c) dcScan.insert(dcScan.end(), {static_cast<unsigned char>(c), 0x00});
    dcScan.insert(dcScan.end(), {0, 0, 0});
    Append(out, 0xDA, dcScan);
    out.push_back(0);
    for (int i = 0; i < scans; ++i) {
        Append(out, 0xDA, {1, 1, 0x00, 1, 63, 0});
        out.push_back(0);
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

lf::LoadedImage PhotoOf(Bytes bytes) {
    lf::LoadedImage photo;
    photo.LoadFromBytes(std::make_shared<const Bytes>(std::move(bytes)));
    return photo;
}

const std::string kTooManyScans = "JPEG エラー #19";

TEST(ImageLimits, ManyScansAreRefused) {
    TempDir dir;
    const struct {
        int width, height, scans;
    } cases[] = {
        {64, 64, 1200},     // more scans than any encoder writes
        {4096, 4096, 500},  // a canvas that makes each scan cost a millisecond
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.scans);
        lf::LoadedImage photo = PhotoOf(ManyScanJpeg(c.width, c.height, c.scans));
        ASSERT_EQ(photo.Width(), c.width);
        lf::Dib dib;
        EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), kTooManyScans);
        EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(dir / "wall.bmp"); }), kTooManyScans);
        EXPECT_FALSE(std::filesystem::exists(dir / "wall.bmp"));
    }
    // A few repeated scans are only damage: the photo shows.
    lf::LoadedImage photo = PhotoOf(ManyScanJpeg(64, 64, 20));
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "(no error)");
}

// Files of 11 KB whose scans hold no data: each scan walks the whole frame,
// and arithmetic coding, a restart after every block or refinement make a
// block cost up to twelve times what the plain one does. Each is charged
// that and refused, though none has too many scans but the 1,010 one.
TEST(ImageLimits, ScansAreChargedWhatTheyCost) {
    TempDir dir;
    Sh(std::string(LUMIFRAME_SOURCE_DIR "/tests/fixtures/make-scan-bombs ") + dir.path().c_str());
    for (const char* name :
         {"arith-ri1-990.jpg", "arith-ri1-1010.jpg", "huff-ri1-990.jpg", "huff-refine-990.jpg"}) {
        SCOPED_TRACE(name);
        lf::LoadedImage photo;
        photo.LoadFromFile(dir / name);
        EXPECT_LE(std::filesystem::file_size(dir / name), 12000u);
        lf::Dib dib;
        EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), kTooManyScans);
        EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(dir / "wall.bmp"); }), kTooManyScans);
    }
    // The same scans over a smaller frame are only damage: the photo shows.
    Sh(std::string(LUMIFRAME_SOURCE_DIR "/tests/fixtures/make-scan-bombs ") + (dir / "small") +
       " 512 512");
    lf::LoadedImage photo;
    photo.LoadFromFile(dir / "small/arith-ri1-990.jpg");
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "(no error)");
}

// Each coding is charged its own cost a block, so that the weights decide:
// a frame just past the budget of 60 million units at its weight is
// refused, one just within it decodes. Each file has 991 scans of
// (side / 8)^2 blocks; in units a block of every scan (the first, DC, scan
// apart for refinements):
//   Huffman 1, with a restart a block 1 + 2, an AC refinement 2;
//   arithmetic 2, with a restart a block 2 + 10, an AC refinement 8;
//   arithmetic over three components at a restart an MCU 3 * 2 + 3 * 10.
TEST(ImageLimits, EachCodingIsChargedItsWeight) {
    TempDir dir;
    const struct {
        const char* name;
        int over, under;  // the sides of the square frames, and their cost in millions
    } cases[] = {
        {"huff-990.jpg", 2008, 1928},          // 62.4, 57.6
        {"huff-ri1-990.jpg", 1160, 1112},      // 62.5, 57.4
        {"huff-refine-990.jpg", 1424, 1360},   // 62.8, 57.3
        {"arith-990.jpg", 1424, 1360},         // 62.8, 57.3
        {"arith-ri1-990.jpg", 584, 552},       // 63.4, 56.6
        {"arith-refine-990.jpg", 712, 680},    // 62.8, 57.2
        {"arith-ri1-dc3-990.jpg", 336, 320},   // 62.9, 57.1
    };
    for (const auto& c : cases)
        for (int side : {c.over, c.under}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << side << " x " << side);
            const std::string folder = dir / std::to_string(side);
            if (!std::filesystem::exists(folder))
                Sh(std::string(LUMIFRAME_SOURCE_DIR "/tests/fixtures/make-scan-bombs ") + folder + " " +
                   std::to_string(side) + " " + std::to_string(side));
            lf::LoadedImage photo;
            photo.LoadFromFile(folder + "/" + c.name);
            lf::Dib dib;
            EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), side == c.over ? kTooManyScans : "(no error)");
        }
}

// What encoders write passes the charge: arithmetic coding, sequential and
// progressive, with a restart after every block, and libjpeg's progressive
// script over 100 million pixels.
TEST(ImageLimits, RealCodingsPassTheScanCharge) {
    TempDir dir;
    Sh("convert -seed 3 -size 1600x1200 plasma:fractal " + (dir / "in.ppm"));
    const struct {
        const char* name;
        const char* options;
    } cases[] = {
        {"arith", "-arithmetic"},
        {"arith-progressive", "-arithmetic -progressive -sample 1x1"},
        {"arith-restart", "-arithmetic -progressive -restart 1B"},
        {"huffman-restart", "-progressive -restart 1B -sample 1x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / (std::string(c.name) + ".jpg");
        Sh(std::string("cjpeg ") + c.options + " -outfile " + file + " " + (dir / "in.ppm"));
        lf::LoadedImage photo;
        photo.LoadFromFile(file);
        lf::Dib dib;
        EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "(no error)");
    }
    Sh("{ printf 'P5 10000 10000 255\\n'; head -c 100000000 /dev/zero | tr '\\0' f; } | "
       "cjpeg -progressive -outfile " + (dir / "100mp.jpg"));
    lf::LoadedImage photo;
    photo.LoadFromFile(dir / "100mp.jpg");
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "(no error)");
    EXPECT_EQ(dib.width, 10000);
}

// A camera's 100 million pixels pass; a frame of a few bytes that claims
// 18,000 x 18,000 (324 million) does not, whatever its depth.
TEST(ImageLimits, PixelBudgetIsWhatAPhotoNeeds) {
    EXPECT_TRUE(lf::PixelsWithinLimit(11648, 8736, 24));
    EXPECT_TRUE(lf::PixelsWithinLimit(14142, 14142, 8));
    EXPECT_FALSE(lf::PixelsWithinLimit(18000, 18000, 8));
    EXPECT_FALSE(lf::PixelsWithinLimit(200000001, 1, 8));
    lf::LoadedImage photo = PhotoOf(ManyScanJpeg(18000, 18000, 0));
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "JPEG エラー #41");
}

// Each luma coefficient in a scan of its own, colour in bands of four: 96
// scans, far more than cameras write, and a valid progression that decodes.
TEST(ImageLimits, LongScanScriptsStillDecode) {
    TempDir dir;
    Sh("convert -seed 5 -size 97x61 plasma:fractal " + (dir / "in.ppm"));
    std::string script = "0,1,2: 0-0, 0, 0;\n";
    for (int k = 1; k < 64; ++k) script += "0: " + std::to_string(k) + "-" + std::to_string(k) + ", 0, 0;\n";
    for (int component = 1; component < 3; ++component)
        for (int k = 1; k < 64; k += 4)
            script += std::to_string(component) + ": " + std::to_string(k) + "-" +
                      std::to_string(std::min(k + 3, 63)) + ", 0, 0;\n";
    WriteBytes(dir / "scans.txt", Bytes(script.begin(), script.end()));
    Sh("cjpeg -scans " + (dir / "scans.txt") + " -outfile " + (dir / "many.jpg") + " " + (dir / "in.ppm"));
    Sh("djpeg -dct float -bmp -outfile " + (dir / "ref.bmp") + " " + (dir / "many.jpg"));

    lf::LoadedImage photo;
    photo.LoadFromFile(dir / "many.jpg");
    lf::Dib dib;
    photo.Decode(dib);
    lf::LoadedImage ref;
    ref.LoadFromFile(dir / "ref.bmp");
    lf::Dib refDib;
    ref.Decode(refDib);
    EXPECT_TRUE(dib.bits == refDib.bits);
}

// 588 MB of colour pixels fit the budget; with the 1,176 MB of coefficients
// a progressive photo of three full components also needs, they do not.
// Refused before either is made.
TEST(ImageLimits, ProgressiveCoefficientsCountInTheBudget) {
    TempDir dir;
    lf::LoadedImage photo = PhotoOf(ManyScanJpeg(14000, 14000, 1, 3));
    ASSERT_TRUE(lf::PixelsWithinLimit(14000, 14000, 24));
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "JPEG エラー #49");
    EXPECT_TRUE(dib.bits.empty());
    EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(dir / "wall.bmp"); }), "JPEG エラー #49");
}

// A 66-byte bitmap that claims 4,000,000 x 1 pixels of 32 bits: the decode
// holds its output and nothing the size of the claimed rows besides.
TEST(ImageLimits, BitmapRowsAreReadFromTheFile) {
    Bytes b(66, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, 66);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4000000);
    put32(22, 1);
    b[26] = 1;
    b[28] = 32;
    for (std::size_t i = 54; i < 66; ++i) b[i] = 0x80;
    lf::LoadedImage photo = PhotoOf(b);
    lf::Dib dib;
    Track();
    photo.Decode(dib);
    const long long peak = PeakGrowth();
    ASSERT_EQ(dib.width, 4000000);
    EXPECT_LE(peak, static_cast<long long>(dib.bits.size()) + (64 << 10));
    EXPECT_EQ(dib.Row(0)[0], 0x80);  // the three pixels the file holds
    EXPECT_EQ(dib.Row(0)[9], 0);
}

// A photo file is read in pieces: its load holds its first bytes, its decode
// the picture, never the whole file; what it decodes to is what the same
// bytes in memory give. The JPEG carries 19 MB of application segments ahead
// of its frame, the bitmap 9 MB of rows.
TEST(ImageLimits, FilesAreReadInPieces) {
    TempDir dir;
    Sh("convert -seed 9 -size 640x480 plasma:fractal " + (dir / "in.ppm"));
    Sh("cjpeg -outfile " + (dir / "plain.jpg") + " " + (dir / "in.ppm"));
    Bytes plain = ReadBytes(dir / "plain.jpg");
    Bytes padded{plain[0], plain[1]};
    Bytes segment(65000, 0);
    for (int i = 0; i < 300; ++i) {
        std::fill(segment.begin(), segment.end(), static_cast<unsigned char>(i));
        Append(padded, 0xEF, segment);
    }
    padded.insert(padded.end(), plain.begin() + 2, plain.end());
    WriteBytes(dir / "padded.jpg", padded);
    Sh("convert -size 2000x1500 gradient:red-blue -type TrueColor BMP3:" + (dir / "big.bmp"));

    for (const char* name : {"padded.jpg", "big.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        Track();
        lf::LoadedImage photo;
        photo.LoadFromFile(path);
        const long long loadPeak = PeakGrowth();
        EXPECT_LE(loadPeak, (1 << 20) + (64 << 10));
        lf::Dib dib;
        Track();
        photo.Decode(dib);
        const long long decodePeak = PeakGrowth();
        EXPECT_LE(decodePeak, static_cast<long long>(dib.bits.size()) + (1 << 20) + (64 << 10));

        lf::Dib fromMemory;
        PhotoOf(ReadBytes(path)).Decode(fromMemory);
        EXPECT_TRUE(dib.bits == fromMemory.bits);
        EXPECT_EQ(dib.width, fromMemory.width);
    }
}

// Window mode decodes each photo into the same Dib.
class ImageWindowBuffer : public SuiteFolder<ImageWindowBuffer> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        Sh("convert -size 1000x800 xc:gray60 " + At("small.jpg"));
        Sh("convert -size 2000x1600 xc:gray30 " + At("large.jpg"));
    }
    static lf::LoadedImage Load(const std::string& name) {
        lf::LoadedImage photo;
        photo.LoadFromFile(At(name));
        return photo;
    }
};

TEST_F(ImageWindowBuffer, HoldsOnePhotosPixels) {
    const lf::LoadedImage small = Load("small.jpg"), large = Load("large.jpg");
    lf::Dib dib;
    small.Decode(dib);
    const long long smallBytes = static_cast<long long>(dib.bits.capacity());

    // Bigger: the old pixels go first.
    Track();
    large.Decode(dib);
    const long long growth = PeakGrowth();
    EXPECT_LE(growth, static_cast<long long>(dib.bits.size()) - smallBytes + (1 << 20));

    // Smaller: the large buffer does not stay.
    small.Decode(dib);
    EXPECT_LE(dib.bits.capacity(), dib.bits.size() + dib.bits.size() / 4);

    // The same size again: the buffer is reused.
    const unsigned char* before = dib.bits.data();
    small.Decode(dib);
    EXPECT_EQ(dib.bits.data(), before);
}

TEST_F(ImageWindowBuffer, FailedDecodeLeavesNothing) {
    Bytes hugeJpeg = ReadBytes(At("small.jpg"));
    for (std::size_t i = 2; i + 9 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0xEA;  // 60000 x 60000
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x60;
            break;
        }
    const Bytes hugeBmp = ReadBytes(LUMIFRAME_SOURCE_DIR "/tests/fuzz-regressions/photo/bmp-65500x65500.bmp");
    const struct {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"jpeg", hugeJpeg, "JPEG エラー #41"},
        {"bitmap", hugeBmp, "JPEG エラー #41"},
        {"scans", ManyScanJpeg(64, 64, 1200), "JPEG エラー #19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lf::Dib dib;
        Load("small.jpg").Decode(dib);
        lf::LoadedImage photo = PhotoOf(c.bytes);
        EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), c.error);
        EXPECT_TRUE(dib.empty());
        EXPECT_EQ(dib.stride, 0);
        EXPECT_EQ(dib.bits.capacity(), 0u);
    }
}

}  // namespace
