// The program's side of the system decoders (WIC on Windows), with a fake
// decoder in its place: what reaches LoadedImage, the size check, the rows it
// makes, the background, the turn and the errors.
#include "platform/image/frame_decoder.h"
#include "platform/image/picture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "image_test_support.h"

namespace {

using namespace lf_test;

// A frame of premultiplied B,G,R,A pixels, top row first.
struct FakePicture {
    lf::FrameInfo info;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
    // The default of -1 matches no request, since rows count from 0, so a picture succeeds unless
    // a test sets this.
    int failAtRow = -1;                 // CopyRows asked for this row fails
    std::uint32_t failCode = 0x88982F61;
};

// What the fake opener hands out, and what it was asked.
struct FakeState {
    // Stays here after an open: OpenFake copies it, so one offer serves the load and the later
    // decodes of the same photo.
    std::unique_ptr<FakePicture> next;  // null: no decoder takes the data
    std::uint32_t refusal = 0x88982F50;
    int opens = 0;
    int rowsAsked = 0;
    std::size_t lastSize = 0;  // bytes of the last data opened
};
// Shared by the opener, the frames and the tests, because the opener is a plain function with no
// object of its own to hold state.
FakeState g_fake;

// Stands in for a system decoder. It holds its own copy of the picture, so a later Offer does not
// change a frame that is already open.
class FakeFrame : public lf::FrameDecoder {
public:
    explicit FakeFrame(const FakePicture& p) : p_(p) {}
    lf::FrameInfo Info() const override { return p_.info; }
    // Fills count rows from y0 into out, each starting stride bytes after the one before. Returns
    // 0 on success, else the error code, in which case out is untouched.
    std::uint32_t CopyRows(int y0, int count, unsigned char* out, std::size_t stride) override {
        // Counted before the failure check, so a request that fails shows up too.
        g_fake.rowsAsked += count;
        // The range is half open: with failAtRow 70, a request for rows 64 to 79 fails and one for
        // rows 54 to 69 does not.
        if (p_.failAtRow >= y0 && p_.failAtRow < y0 + count) return p_.failCode;
        for (int y = y0; y < y0 + count; ++y) {
            unsigned char* d = out + std::size_t(y - y0) * stride;
            for (int x = 0; x < p_.info.width; ++x, d += 4) {
                std::uint32_t v = p_.pixels[std::size_t(y) * p_.info.width + x];
                // Takes the value apart from its low byte: 0x80102030 is written as 30 20 10 80,
                // which is blue, green, red, alpha.
                d[0] = v & 0xFF, d[1] = (v >> 8) & 0xFF, d[2] = (v >> 16) & 0xFF, d[3] = v >> 24;
            }
        }
        return 0;
    }

private:
    FakePicture p_;
};

// Counts every call, refused ones too, and writes a code only when it returns null. Tests read
// opens to tell whether a photo went to this decoder or to a built-in one.
std::unique_ptr<lf::FrameDecoder> OpenFake(const lf::PhotoBytes& bytes, std::uint32_t* code) {
    ++g_fake.opens;
    g_fake.lastSize = bytes ? bytes->size() : 0;
    if (!g_fake.next) {
        *code = g_fake.refusal;
        return nullptr;
    }
    return std::make_unique<FakeFrame>(*g_fake.next);
}

class ImageFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is global, so counts and the picture of the test before must go first.
        g_fake = FakeState();
        lf::SetFrameOpener(OpenFake);
    }
    // The opener is global to the program too; left in place it would answer for other tests in
    // the same run.
    void TearDown() override { lf::SetFrameOpener(nullptr); }

    static void Offer(int width, int height, std::vector<std::uint32_t> pixels, int orientation = 1,
                      bool grey = false, std::optional<lf::PhotoDate> taken = std::nullopt) {
        auto p = std::make_unique<FakePicture>();
        p->info = {width, height, grey, orientation, taken};
        p->pixels = std::move(pixels);
        g_fake.next = std::move(p);
    }
    // A photo loaded from bytes no built-in decoder claims.
    static lf::LoadedImage Load(const std::string& name = "C:\\photos\\a.png") {
        lf::LoadedImage photo;
        photo.LoadFromBytes(std::make_shared<const Bytes>(Bytes{0x89, 'P', 'N', 'G'}), name);
        return photo;
    }
    // B,G,R of a 24-bit pixel as 0xRRGGBB.
    static std::uint32_t At(const lf::Dib& d, int x, int y) {
        const unsigned char* p = d.Row(y) + 3 * x;
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

TEST_F(ImageFrame, ContentNotNameChoosesTheDecoder) {
    TempDir dir;
    Sh("convert -size 8x6 xc:red " + dir / "photo.jpg");
    Sh("convert -size 8x6 xc:red BMP3:" + dir / "photo.bmp");
    Offer(5, 4, std::vector<std::uint32_t>(20, 0xFF000000));
    const struct {
        const char* name;
        Bytes bytes;
        lf::LoadedImage::Format format;
        int width;
    } cases[] = {
        {"a JPEG", ReadBytes(dir / "photo.jpg"), lf::LoadedImage::Format::Jpeg, 8},
        {"a bitmap", ReadBytes(dir / "photo.bmp"), lf::LoadedImage::Format::Bitmap, 8},
        {"anything else", Bytes{'G', 'I', 'F', '8', '9', 'a'}, lf::LoadedImage::Format::System, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same .jpg name for each content, so the name cannot be what picks the decoder.
        WriteBytes(dir / "named.jpg", c.bytes);
        lf::LoadedImage photo;
        photo.LoadFromFile(dir / "named.jpg");
        EXPECT_EQ(photo.GetFormat(), c.format);
        EXPECT_EQ(photo.Width(), c.width);
    }
    // Three loads, one open: the JPEG and the bitmap never reached the fake, and loading the third
    // asked it once.
    EXPECT_EQ(g_fake.opens, 1);
    // An empty file is still 0 x 0 and asks no decoder.
    WriteBytes(dir / "empty.png", Bytes{});
    lf::LoadedImage empty;
    empty.LoadFromFile(dir / "empty.png");
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(g_fake.opens, 1);
}

TEST_F(ImageFrame, ALargeFileIsReadWholeForTheDecoderAtEachUse) {
    TempDir dir;
    Bytes big(lf::kBitmapHeadBytes + 1000, 0x5A);  // past what a load reads of a file
    // Changes the head so that the filler bytes start like a GIF, which neither built-in decoder
    // takes.
    big[0] = 'G', big[1] = 'I', big[2] = 'F';
    WriteBytes(dir / "big.gif", big);
    Offer(2, 1, {0xFF0000FF, 0xFF00FF00});
    lf::LoadedImage photo;
    photo.LoadFromFile(dir / "big.gif");
    EXPECT_EQ(photo.GetFormat(), lf::LoadedImage::Format::System);
    EXPECT_EQ(g_fake.lastSize, big.size());
    lf::Dib dib;
    photo.Decode(dib);
    // One open for the load and one for the decode: the file is read again, and its full size
    // arrives both times.
    EXPECT_EQ(g_fake.opens, 2);
    EXPECT_EQ(g_fake.lastSize, big.size());
    EXPECT_EQ(At(dib, 1, 0), 0x00FF00u);
    // Gone by the next decode: told as a file that does not open.
    std::filesystem::remove(dir / "big.gif");
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }),
              lf::Format("ファイル %s は開けません", (dir / "big.gif").c_str()));
    // The picture from the decode before is gone as well, not left standing as if it were the new
    // one.
    EXPECT_TRUE(dib.empty());
}

TEST_F(ImageFrame, TransparentPixelsLieOverTheBackground) {
    // Premultiplied: half-transparent pure blue is 0x80000080.
    Offer(4, 1, {0xFF102030, 0x00000000, 0x80000080, 0x40404040});
    const lf::LoadedImage photo = Load();
    const struct {
        std::uint32_t background;
        // Each channel is the stored value plus background * (255 - alpha) / 255, rounded to
        // nearest. For 0x80000080 over 0x0AC81E: red 10 * 127 / 255 gives 5, green 200 * 127 / 255
        // gives 100 (0x64), blue 128 + 15 gives 143 (0x8F).
        std::uint32_t expected[4];
    } cases[] = {
        {0x000000, {0x102030, 0x000000, 0x000080, 0x404040}},
        {0xFFFFFF, {0x102030, 0xFFFFFF, 0x7F7FFF, 0xFFFFFF}},
        {0x0AC81E, {0x102030, 0x0AC81E, 0x05648F, 0x47D656}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        lf::Dib dib;
        photo.Decode(dib, c.background);
        ASSERT_EQ(dib.bitsPerPixel, 24);
        ASSERT_EQ(dib.width, 4);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dib, x, 0), c.expected[x]) << "pixel " << x;
    }
}

TEST_F(ImageFrame, GreyFramesDecodeTo8BitsWithAllLevels) {
    Offer(3, 2, {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFFFEFEFE, 0xFF404040}, 1, true);
    const lf::LoadedImage photo = Load();
    EXPECT_TRUE(photo.Grayscale());
    lf::Dib dib;
    // The pixels are all opaque, so the white background must not shift a level.
    photo.Decode(dib, 0xFFFFFF);
    ASSERT_EQ(dib.bitsPerPixel, 8);
    ASSERT_EQ(dib.palette.size(), 256u);
    EXPECT_EQ(dib.palette[0x7F], 0x7F7F7Fu);
    const unsigned char expected[2][3] = {{0x00, 0x7F, 0xFF}, {0x01, 0xFE, 0x40}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.Row(y)[x], expected[y][x]) << x << "," << y;
}

// Where the shown pixel (x, y) of a w x h stored picture comes from, as the
// Exif orientation values define it.
void Source(int orientation, int w, int h, int x, int y, int* sx, int* sy) {
    // Values 5 to 8 swap the axes, so x runs over h and y over w. For 6 with a 4 x 2 picture,
    // shown (0, 0) comes from stored (0, 1), the bottom left corner.
    switch (orientation) {
        case 2: *sx = w - 1 - x, *sy = y; break;
        case 3: *sx = w - 1 - x, *sy = h - 1 - y; break;
        case 4: *sx = x, *sy = h - 1 - y; break;
        case 5: *sx = y, *sy = x; break;
        case 6: *sx = y, *sy = h - 1 - x; break;
        case 7: *sx = w - 1 - y, *sy = h - 1 - x; break;
        case 8: *sx = w - 1 - y, *sy = x; break;
        default: *sx = x, *sy = y; break;
    }
}

// The date the system decoder's metadata gives is the photo's.
TEST_F(ImageFrame, TheMetadataDateIsThePhotos) {
    const lf::PhotoDate taken{2021, 7, 4, 9, 30};
    for (const std::optional<lf::PhotoDate>& date : {std::optional<lf::PhotoDate>(taken),
                                                     std::optional<lf::PhotoDate>()}) {
        Offer(2, 2, std::vector<std::uint32_t>(4, 0xFF000000), 1, false, date);
        EXPECT_EQ(Load().DateTaken(), date);
    }
}

TEST_F(ImageFrame, TheMetadataOrientationTurnsThePixels) {
    // Taller than one band of rows, and every pixel its own colour.
    const int w = 3, h = 150;
    std::vector<std::uint32_t> pixels;
    // The largest value is 449 * 97 = 43553, which stays within the colour bits: no two pixels are
    // alike and alpha stays 0xFF.
    for (int i = 0; i < w * h; ++i) pixels.push_back(0xFF000000u | std::uint32_t(i * 97));
    // 0 and 9 lie outside the Exif range and must act as 1.
    for (int orientation : {1, 2, 3, 4, 5, 6, 7, 8, 0, 9}) {
        SCOPED_TRACE(orientation);
        Offer(w, h, pixels, orientation);
        const lf::LoadedImage photo = Load();
        const bool swap = orientation >= 5 && orientation <= 8;
        EXPECT_EQ(photo.Orientation(), orientation >= 1 && orientation <= 8 ? orientation : 1);
        EXPECT_EQ(photo.Width(), swap ? h : w);
        lf::Dib dib;
        photo.Decode(dib);
        ASSERT_EQ(dib.width, photo.Width());
        ASSERT_EQ(dib.height, photo.Height());
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) {
                int sx, sy;
                Source(orientation, w, h, x, y, &sx, &sy);
                ASSERT_EQ(At(dib, x, y), pixels[std::size_t(sy) * w + sx] & 0xFFFFFF) << x << "," << y;
            }
    }
    // As stored, for a reduction that turns them itself.
    Offer(w, h, pixels, 6);
    // Calls DecodeFrame on a frame directly, without a LoadedImage, to see the rows before any
    // turn.
    FakeFrame frame(*g_fake.next);
    lf::Dib stored;
    ASSERT_EQ(lf::DecodeFrame(frame, 0, stored, lf::FrameRows::Stored), 0u);
    ASSERT_EQ(stored.width, w);
    ASSERT_EQ(stored.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(At(stored, x, y), pixels[std::size_t(y) * w + x] & 0xFFFFFF) << x << "," << y;
}

TEST_F(ImageFrame, TheWindowGetsStoredRowsOverItsBackgroundAndTheReductionTurnsThem) {
    // 4 x 2 stored, turned a quarter clockwise: shown 2 x 4.
    Offer(4, 2, {0xFF010203, 0x00000000, 0xFF070809, 0xFF0A0B0C,
                 0xFF0D0E0F, 0xFF101112, 0xFF131415, 0xFF161718}, 6);
    const lf::LoadedImage photo = Load();
    lf::Dib cover;
    // The size asked for is the shown one, 2 x 4, while the result keeps the stored 4 x 2.
    photo.DecodeToCover(2, 4, cover, 0xFFFFFF);
    ASSERT_EQ(cover.width, 4);
    ASSERT_EQ(cover.height, 2);
    EXPECT_EQ(At(cover, 0, 0), 0x010203u);
    EXPECT_EQ(At(cover, 1, 0), 0xFFFFFFu);
    // Also asked in shown terms: the stored 4 x 2 stands for 2 x 4, enough for a 1 x 2 window.
    EXPECT_TRUE(photo.Covers(cover, 1, 2));
    lf::Dib shown, reduced;
    photo.Decode(shown, 0xFFFFFF);
    // The size equals the full shown size, so nothing is averaged and the result must match the
    // plain decode pixel for pixel.
    photo.DecodeAtSize(2, 4, reduced, 0xFFFFFF);
    ASSERT_EQ(reduced.width, 2);
    ASSERT_EQ(reduced.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(reduced, x, y), At(shown, x, y)) << x << "," << y;
}

TEST_F(ImageFrame, TheBudgetIsCheckedFromTheFrameSizeBeforeAnyPixel) {
    const struct {
        const char* name;
        int width, height;
        bool grey;
    } cases[] = {
        {"colour", 20000, 20000, false},
        {"grey", 40000, 40000, true},
        {"one column: its rows are padded", 1, 300'000'000, false},
        {"one row wider than the budget's band", 2'000'000'000, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No pixels are given, so the refusal has to rest on the frame's size alone. In the
        // one-column case a 3-byte row takes 4, making 1.2 GB of 900 MB.
        Offer(c.width, c.height, {}, 1, c.grey);
        EXPECT_EQ(ErrorOf([&] { Load(); }), "JPEG エラー #41");
    }
    EXPECT_EQ(g_fake.rowsAsked, 0);
    // Within the budget turned and upright: loads.
    Offer(8000, 6000, {}, 6, true);
    EXPECT_EQ(ErrorOf([&] { Load(); }), "(no error)");
}

// A GIF of frames of w x h, each with a local colour table and one data
// block, after extensions as an animation has them.
Bytes Gif(int frames, int w, int h) {
    Bytes g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0};
    g.insert(g.end(), 6, 0);  // the global colour table of 2
    for (int i = 0; i < frames; ++i) {
        const Bytes control = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
        g.insert(g.end(), control.begin(), control.end());
        const Bytes image = {0x2C, 0, 0, 0, 0, (unsigned char)(w & 0xFF), (unsigned char)(w >> 8),
                             (unsigned char)(h & 0xFF), (unsigned char)(h >> 8), 0x81};
        g.insert(g.end(), image.begin(), image.end());
        g.insert(g.end(), 12, 0);  // the local colour table of 4
        const Bytes data = {2, 2, 0x4C, 0x01, 0};
        g.insert(g.end(), data.begin(), data.end());
    }
    g.push_back(0x3B);
    return g;
}

// What the system decoder holds of a file (its bytes, every frame of a GIF),
// its own copy of the frame and the rows made of it: all within the budget,
// and told before the decoder is asked for a pixel, or for a GIF opened.
TEST_F(ImageFrame, TheWholeSystemDecodeStaysWithinTheBudget) {
    EXPECT_EQ(lf::GifFramePixels(Gif(3, 1000, 500).data(), Gif(3, 1000, 500).size()), 1'500'000u);
    const struct {
        const char* name;
        Bytes bytes;
        int width, height;
        bool grey;
        const char* error;
        int opens;
    } cases[] = {
        {"3,000 frames of 1000 x 1000 in 100 kB", Gif(3000, 1000, 1000), 1000, 1000, false,
         "JPEG エラー #41", 0},
        {"3 frames of 1000 x 1000", Gif(3, 1000, 1000), 1000, 1000, false, "(no error)", 1},
        {"160 MP in colour", {0x89, 'P', 'N', 'G'}, 16000, 10000, false, "JPEG エラー #41", 1},
        {"100 MP in colour", {0x89, 'P', 'N', 'G'}, 10000, 10000, false, "(no error)", 1},
        {"160 MP grey", {0x89, 'P', 'N', 'G'}, 16000, 10000, true, "(no error)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_fake.opens = 0;
        Offer(c.width, c.height, {}, 1, c.grey);
        lf::LoadedImage photo;
        EXPECT_EQ(ErrorOf([&] { photo.LoadFromBytes(std::make_shared<const Bytes>(c.bytes), "C:\\a"); }),
                  c.error);
        EXPECT_EQ(g_fake.opens, c.opens);
    }
    EXPECT_EQ(g_fake.rowsAsked, 0);

    // A file past the budget is not read at all.
    TempDir dir;
    WriteBytes(dir / "huge.gif", Gif(1, 8, 8));
    std::filesystem::resize_file(dir / "huge.gif", lf::kMaxPixelBytes + 1);
    g_fake.opens = 0;
    Offer(8, 8, {}, 1, false);
    lf::LoadedImage photo;
    EXPECT_EQ(ErrorOf([&] { photo.LoadFromFile(dir / "huge.gif"); }), "JPEG エラー #41");
    EXPECT_EQ(g_fake.opens, 0);
    // Read first, it would be short of memory in a process given 256 MB more than it has.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsigned long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = pages * sysconf(_SC_PAGESIZE) + (256u << 20);
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        _exit(ErrorOf([&] { photo.LoadFromFile(dir / "huge.gif"); }) == "JPEG エラー #41" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(ImageFrame, AFileNoDecoderTakesIsNamedWithTheDecodersCode) {
    lf::LoadedImage photo;
    Offer(2, 1, {0xFF000000, 0xFF000000});
    photo = Load("C:\\photos\\good.png");
    // From here OpenFake refuses. The good photo had to be loaded before this, so that there is
    // something to keep.
    g_fake.next.reset();
    EXPECT_EQ(ErrorOf([&] { photo.LoadFromBytes(std::make_shared<const Bytes>(Bytes{'f', 't'}),
                                                "C:\\photos\\x.heic"); }),
              "ファイル C:\\photos\\x.heic は画像として読めません (0x88982F50)");
    EXPECT_EQ(photo.Width(), 2);  // the failed load kept the photo
}

TEST_F(ImageFrame, AFrameThatFailsPartWayLeavesNothingDrawn) {
    TempDir dir;
    std::vector<std::uint32_t> pixels(4 * 100, 0xFF336699);
    Offer(4, 100, pixels);
    g_fake.next->failAtRow = 70;
    const lf::LoadedImage photo = Load("C:\\photos\\cut.png");
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }),
              "ファイル C:\\photos\\cut.png は画像として読めません (0x88982F61)");
    EXPECT_TRUE(dib.empty());
    EXPECT_TRUE(dib.bits.empty());
    const Bytes old(3, 'o');
    WriteBytes(dir / "wall.bmp", old);
    // The save decodes the same picture and meets the same failing row; the old file must come
    // through unchanged.
    EXPECT_NE(ErrorOf([&] { photo.SaveAsBitmap(dir / "wall.bmp"); }), "(no error)");
    EXPECT_EQ(ReadBytes(dir / "wall.bmp"), old);
}

TEST_F(ImageFrame, TheWallpaperFileHoldsThePixelsOverBlack) {
    TempDir dir;
    Offer(2, 2, {0xFFFF0000, 0x80800000, 0x00000000, 0xFF00FF00}, 8);
    const lf::LoadedImage photo = Load();
    photo.SaveAsBitmap(dir / "wall.bmp");
    lf::LoadedImage saved;
    // With the fake gone, the saved file has to load as a plain bitmap.
    lf::SetFrameOpener(nullptr);
    saved.LoadFromFile(dir / "wall.bmp");
    lf::Dib dib;
    saved.Decode(dib);
    ASSERT_EQ(dib.width, 2);
    ASSERT_EQ(dib.bitsPerPixel, 24);
    // Turned a quarter counter-clockwise: the stored right column is on top.
    EXPECT_EQ(At(dib, 0, 0), 0x800000u);
    // Orientation 8 takes shown (1, 0) from stored (1, 1), the green pixel. The transparent one
    // lands at (1, 1) and comes out black.
    EXPECT_EQ(At(dib, 1, 0), 0x00FF00u);
    EXPECT_EQ(At(dib, 0, 1), 0xFF0000u);
    EXPECT_EQ(At(dib, 1, 1), 0x000000u);
}

}  // namespace

namespace {

// An icon directory: the sizes its entries name, count as it claims.
std::vector<unsigned char> IconDirectory(const std::vector<std::pair<int, int>>& sizes, int count = -1,
                                         int type = 1) {
    if (count < 0) count = int(sizes.size());
    std::vector<unsigned char> d = {0, 0, (unsigned char)type, 0, (unsigned char)(count & 0xFF),
                                    (unsigned char)(count >> 8)};
    for (auto [w, h] : sizes) {
        unsigned char entry[16] = {(unsigned char)w, (unsigned char)h, 0, 0, 1, 0, 32};
        d.insert(d.end(), entry, entry + 16);
    }
    return d;
}

TEST(ImageIcon, TheLargestSizeTheDirectoryNamesWithinTheEntriesRead) {
    std::vector<std::pair<int, int>> many(lf::kIconEntriesRead, {16, 16});
    many.push_back({0, 0});  // past the entries read
    std::vector<std::pair<int, int>> lastRead = many;
    lastRead[lf::kIconEntriesRead - 1] = {48, 48};
    struct Row {
        const char* name;
        std::vector<unsigned char> bytes;
        int expected;
    };
    const Row rows[] = {
        {"16, 48, 32", IconDirectory({{16, 16}, {48, 48}, {32, 32}}), 1},
        {"0 is 256", IconDirectory({{255, 255}, {0, 0}, {255, 1}}), 1},
        {"equals: the first", IconDirectory({{32, 32}, {32, 32}}), 0},
        {"wide beats tall by area", IconDirectory({{64, 16}, {16, 65}}), 1},
        {"more entries claimed than held", IconDirectory({{16, 16}, {24, 24}}, 65535), 1},
        {"an entry cut short", [] {
             auto d = IconDirectory({{16, 16}, {64, 64}});
             d.pop_back();
             return d;
         }(), 0},
        {"past the entries read", IconDirectory(many, 65535), 0},
        {"the last entry read", IconDirectory(lastRead, 65535), lf::kIconEntriesRead - 1},
        {"a cursor", IconDirectory({{16, 16}, {48, 48}}, -1, 2), -1},
        {"no entries", IconDirectory({}), -1},
        {"too short", {0, 0, 1, 0, 1}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lf::IconEntryToShow(r.bytes.data(), r.bytes.size()), r.expected);
    }
}

}  // namespace
