/*
 * Builds Exif blocks and JPEG files byte by byte and checks how an orientation tag is read and how
 * the picture is turned by it. The builders nest: Tiff makes header and directory, Exif adds its
 * prefix, Segment wraps the block in a JPEG marker, and WithSegments puts it into a photo. The
 * first tests hand such bytes straight to the two parsers, which answer 0 when they find no usable
 * value. The fixture tests write tagged files to a shared folder, load them through LoadedImage,
 * and compare sizes and pixels with references, most of them made by ImageMagick and djpeg.
 */
#include "platform/image/bitmap.h"
#include "platform/image/exif.h"
#include "platform/image/picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>

#include "image_test_support.h"

namespace {

using namespace lf_test;

// One directory entry, 12 bytes once written: tag and type take 2 bytes each, count and value 4
// each. Tiff writes the value inline, so an entry here cannot point to data elsewhere.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

// A TIFF header and IFD0 as cameras write it, in either byte order; SHORT
// values sit left-justified in the entry's value field.
Bytes Tiff(bool bigEndian, const std::vector<Entry>& entries, std::uint32_t ifd0 = 8) {
    Bytes b;
    // Writes the low `bytes` bytes of v in the chosen order: put(42, 2) gives 00 2A for big-endian
    // and 2A 00 for little-endian.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            b.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    // Changes just the pointer. The directory itself still follows at offset 8, so any other ifd0
    // makes a header that points to the wrong place.
    put(ifd0, 4);
    put(std::uint32_t(entries.size()), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        // Type 3 is SHORT. Its two bytes come first and two zero bytes fill the field; writing the
        // value as 4 bytes would put a big-endian 6 in the last byte, where a SHORT reader sees 0.
        if (e.type == 3) put(e.value, 2), put(0, 2);
        else put(e.value, 4);
    }
    put(0, 4);  // no next IFD
    return b;
}

Bytes Exif(const Bytes& tiff) {
    static const unsigned char kHead[] = {'E', 'x', 'i', 'f', 0, 0};
    Bytes b;
    b.reserve(sizeof kHead + tiff.size());
    b.insert(b.end(), kHead, kHead + sizeof kHead);
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}

// The orientation tag 0x0112 comes second, so a parser has to step over another entry to reach it.
// The block is 44 bytes: 6 of prefix, 8 of header, 2 of count, two entries of 12, and 4 for the
// next-directory offset.
Bytes Oriented(bool bigEndian, std::uint32_t value) {
    return Exif(Tiff(bigEndian, {{0x010F, 2, 4, 0x43616D00}, {0x0112, 3, 1, value}}));
}

Bytes Segment(unsigned char marker, const Bytes& payload) {
    // The big-endian length counts its own two bytes but not the marker: a 44-byte payload gives
    // 46, stored as 00 2E. A payload above 65533 bytes would not fit the field.
    const unsigned char head[] = {0xFF, marker, static_cast<unsigned char>((payload.size() + 2) >> 8),
                                  static_cast<unsigned char>(payload.size() + 2)};
    Bytes b;
    b.reserve(sizeof head + payload.size());
    b.insert(b.end(), head, head + sizeof head);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The JPEG file with the segments put right after its SOI marker.
Bytes WithSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
    // The first two bytes are copied as the SOI marker, so the input must hold at least those two.
    Bytes b(jpeg.begin(), jpeg.begin() + 2);
    for (const Bytes& s : segments) b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), jpeg.begin() + 2, jpeg.end());
    return b;
}

TEST(ExifOrientation, EveryValueInBothByteOrders) {
    for (bool big : {false, true})
        for (int v = 1; v <= 8; ++v) {
            // SCOPED_TRACE adds the byte order and value to a failure message, since the same
            // EXPECT line runs for 16 combinations.
            SCOPED_TRACE(testing::Message() << (big ? "MM " : "II ") << v);
            Bytes app1 = Oriented(big, std::uint32_t(v));
            EXPECT_EQ(lf::ExifOrientation(app1.data(), app1.size()), v);
        }
}

TEST(ExifOrientation, DamagedBlocksAreIgnored) {
    const Bytes good = Oriented(false, 6);
    // Offsets into these copies include the 6-byte Exif prefix: byte order at 6, magic at 8,
    // directory pointer at 10, entry count at 14, first entry at 16.
    Bytes badOrder = good, badMagic = good, selfLoop = good, hugeCount = good;
    badOrder[7] = 'M';
    badMagic[8] = 43;
    selfLoop[10] = selfLoop[11] = selfLoop[12] = selfLoop[13] = 0;  // IFD0 at the header
    hugeCount[14] = hugeCount[15] = 0xFF;  // 65535 entries; the segment ends after two
    // Like hugeCount but without an orientation entry, so the search has to stop at the end of the
    // data instead of at a match.
    Bytes hugeAfter = Exif(Tiff(false, {{0x010F, 2, 4, 0}}));
    hugeAfter[14] = hugeAfter[15] = 0xFF;
    // A block one step away from valid must give 0, with no read past its size. With one entry the
    // TIFF part is 26 bytes, so a directory at 25 leaves one byte for the two-byte count. The cut
    // case keeps 9 of the orientation entry's 12 bytes, which ends inside its value field. LONG is
    // accepted as a type, but 0x10006 must not be shortened to 6.
    const struct {
        const char* name;
        Bytes app1;
        int expected;
    } cases[] = {
        {"sound", good, 6},
        {"LONG value", Exif(Tiff(true, {{0x0112, 4, 1, 3}})), 3},
        {"value 0", Oriented(false, 0), 0},
        {"value 9", Oriented(true, 9), 0},
        {"value 0x10006 as LONG", Exif(Tiff(false, {{0x0112, 4, 1, 0x10006}})), 0},
        {"ASCII type", Exif(Tiff(false, {{0x0112, 2, 1, 6}})), 0},
        {"count 0", Exif(Tiff(false, {{0x0112, 3, 0, 6}})), 0},
        {"no orientation entry", Exif(Tiff(false, {{0x010F, 2, 4, 0}})), 0},
        {"no entries", Exif(Tiff(true, {})), 0},
        {"not Exif", Bytes(good.begin() + 1, good.end()), 0},
        {"byte order IM", badOrder, 0},
        {"magic 43", badMagic, 0},
        {"IFD0 past the segment", Exif(Tiff(false, {{0x0112, 3, 1, 6}}, 0xFFFFFFF0u)), 0},
        {"IFD0 at the last byte", Exif(Tiff(false, {{0x0112, 3, 1, 6}}, 25)), 0},
        {"IFD0 pointing at the header", selfLoop, 0},
        {"count past the segment, tag found first", hugeCount, 6},
        {"count past the segment, no tag", hugeAfter, 0},
        {"cut inside the entry", Bytes(good.begin(), good.begin() + 6 + 10 + 12 + 9), 0},
        {"header only", Bytes(good.begin(), good.begin() + 6 + 8), 0},
        {"empty", Bytes{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lf::ExifOrientation(c.app1.data(), c.app1.size()), c.expected);
    }
}

TEST(ExifOrientation, FoundAmongTheMarkersBeforeTheScan) {
    // The smallest marker sequence the parser needs: SOI, a one-byte DQT, an empty SOS and EOI. It
    // is not a decodable picture.
    const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x00, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    const Bytes jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    const Bytes xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0});
    const Bytes exif8 = Segment(0xE1, Oriented(true, 8));
    Bytes afterScan = jpeg;
    // Inserts before the final two bytes, the EOI marker, so the block lies behind the start of
    // the scan, where the search has already ended.
    afterScan.insert(afterScan.end() - 2, exif8.begin(), exif8.end());
    Bytes cut = WithSegments(jpeg, {exif8});
    // SOI and the tagged segment take 50 bytes, so 20 keeps the segment's header but loses most of
    // its payload.
    cut.resize(20);
    Bytes longer = WithSegments(jpeg, {exif8});
    // Byte 5 is the low length byte, after SOI, the marker and the high byte. The length grows
    // from 46 to 240 in a file of 61 bytes.
    longer[5] = 0xF0;  // the length runs past the file
    // XMP also uses marker 0xE1, so the payload prefix has to decide, not the marker. A length of
    // 0 is below the two bytes the field counts for itself; the search ends there, although a
    // sound block follows.
    const struct {
        const char* name;
        Bytes file;
        int expected;
    } cases[] = {
        {"right after SOI", WithSegments(jpeg, {exif8}), 8},
        {"after JFIF and XMP", WithSegments(jpeg, {jfif, xmp, exif8}), 8},
        {"fill bytes before the marker", WithSegments(jpeg, {{0xFF, 0xFF}, exif8}), 8},
        {"first Exif block counts", WithSegments(jpeg, {Segment(0xE1, Oriented(false, 3)), exif8}), 3},
        {"none", WithSegments(jpeg, {jfif, xmp}), 0},
        {"after the scan", afterScan, 0},
        {"segment cut short", cut, 0},
        {"length past the file", longer, 0},
        {"zero length", WithSegments(jpeg, {{0xFF, 0xE1, 0x00, 0x00}, exif8}), 0},
        {"not a JPEG file", Bytes(exif8.begin(), exif8.end()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lf::JpegOrientation(c.file.data(), c.file.size()), c.expected);
    }
}

// Photos tagged with every orientation, against ImageMagick's -auto-orient of
// the same file. Its JPEG decode with the float IDCT is libjpeg-turbo's, as
// ours; for greyscale the 236-level decode is djpeg's, turned by ImageMagick.
class ImageOrientation : public SuiteFolder<ImageOrientation> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        // Odd sides pad every row; 131 rows span several decoder batches.
        Sh("convert -seed 5 -size 45x131 plasma:fractal -quality 90 " + At("colour.jpg"));
        Sh("convert -seed 9 -size 37x70 plasma:fractal -colorspace Gray -type Grayscale " +
           At("grey.jpg"));
        // The grey photo is decoded once, untagged; each test pass then turns this bitmap, because
        // ImageMagick's own decode would not have the 236 levels.
        Sh("djpeg -dct float -colors 236 -bmp -outfile " + At("grey.236.bmp") + " " + At("grey.jpg"));
    }
    // Pixels as B,G,R rows top-down, whatever the depth.
    static Bytes Bgr(const lf::Dib& dib) {
        Bytes out;
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) {
                if (dib.bitsPerPixel == 24) {
                    out.insert(out.end(), dib.Row(y) + 3 * x, dib.Row(y) + 3 * x + 3);
                } else {
                    // A palette entry holds blue in its low byte, then green, then red. Looking it
                    // up lets an 8-bit picture be compared with a 24-bit reference; at() throws on
                    // an index outside the palette.
                    std::uint32_t c = dib.palette.at(dib.Row(y)[x]);
                    out.insert(out.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                           static_cast<unsigned char>(c >> 16)});
                }
            }
        return out;
    }
};

// Indexed by the Exif value, so the empty name at 0 keeps 1 to 8 in line with ImageMagick's names.
const char* const kOrientNames[] = {"", "top-left", "top-right", "bottom-right", "bottom-left",
                                    "left-top", "right-top", "right-bottom", "left-bottom"};

TEST_F(ImageOrientation, EveryValueTurnsLikeImageMagick) {
    const Bytes colour = ReadBytes(At("colour.jpg"));
    const Bytes grey = ReadBytes(At("grey.jpg"));
    lf::Dib dib;  // reused, as the window reuses its buffer
    for (bool big : {false, true})
        for (int v = 1; v <= 8; ++v) {
            SCOPED_TRACE(testing::Message() << (big ? "MM " : "II ") << v);
            const Bytes app1 = Segment(0xE1, Oriented(big, std::uint32_t(v)));
            WriteBytes(At("c.jpg"), WithSegments(colour, {app1}));
            WriteBytes(At("g.jpg"), WithSegments(grey, {app1}));
            Sh("convert -define jpeg:dct-method=float " + At("c.jpg") +
               " -auto-orient -type TrueColor BMP3:" + At("c.ref.bmp"));
            // The bitmap has no tag of its own: -orient sets one without moving pixels, and
            // -auto-orient then turns them.
            Sh(std::string("convert ") + At("grey.236.bmp") + " -orient " + kOrientNames[v] +
               " -auto-orient -type TrueColor BMP3:" + At("g.ref.bmp"));
            for (const char* name : {"c", "g"}) {
                SCOPED_TRACE(name);
                const std::string file = At(std::string(name) + ".jpg");
                const lf::Dib ref = DecodeFile(At(std::string(name) + ".ref.bmp"));
                lf::LoadedImage photo;
                photo.LoadFromFile(file);
                EXPECT_EQ(photo.Orientation(), v);
                EXPECT_EQ(photo.Width(), ref.width);
                EXPECT_EQ(photo.Height(), ref.height);
                // The buffer still holds the previous picture, often with another depth or with
                // its sides swapped, so Decode must replace size, palette and pixels together.
                photo.Decode(dib);
                // A size mismatch ends the test here, before the pixel comparison.
                ASSERT_EQ(dib.width, ref.width);
                ASSERT_EQ(dib.height, ref.height);
                EXPECT_EQ(dib.bitsPerPixel, name[0] == 'c' ? 24 : 8);
                EXPECT_TRUE(Bgr(dib) == Bgr(ref));

                // The wallpaper file holds the same turned pixels.
                photo.SaveAsBitmap(At("wall.bmp"));
                lf::WriteBitmapFile(dib, At("expected.bmp"));
                EXPECT_TRUE(ReadBytes(At("wall.bmp")) == ReadBytes(At("expected.bmp")));
            }
        }
}

TEST_F(ImageOrientation, DamagedTagShowsThePhotoAsStored) {
    const Bytes colour = ReadBytes(At("colour.jpg"));
    const lf::Dib upright = DecodeFile(At("colour.jpg"));
    WriteBytes(At("bad.jpg"), WithSegments(colour, {Segment(0xE1, Oriented(false, 9))}));
    lf::LoadedImage photo;
    photo.LoadFromFile(At("bad.jpg"));
    // The parser answers 0 for value 9, but the loaded photo reports 1, the upright orientation.
    EXPECT_EQ(photo.Orientation(), 1);
    EXPECT_EQ(photo.Width(), 45);
    lf::Dib dib;
    photo.Decode(dib);
    EXPECT_TRUE(dib.bits == upright.bits);
}

TEST_F(ImageOrientation, BitmapsHaveNoOrientation) {
    // A bitmap whose bytes happen to hold an Exif block is still shown as stored.
    Sh("convert -size 5x3 xc:red BMP3:" + At("red.bmp"));
    Bytes bmp = ReadBytes(At("red.bmp"));
    const Bytes exif = Oriented(false, 6);
    // The block goes behind the pixel data, leaving the bitmap itself intact. If its value 6 were
    // obeyed, the size would be 3 x 5.
    bmp.insert(bmp.end(), exif.begin(), exif.end());
    WriteBytes(At("red.bmp"), bmp);
    lf::LoadedImage photo;
    photo.LoadFromFile(At("red.bmp"));
    EXPECT_EQ(photo.Orientation(), 1);
    EXPECT_EQ(photo.Width(), 5);
    EXPECT_EQ(photo.Height(), 3);
}

TEST_F(ImageOrientation, PixelLimitHoldsForTheTurnedRows) {
    // 60000 x 5965 fits the limit as stored (1,073,700,000 bytes); turned, each
    // of its 60000 rows pads 5965 pixels to 17896 bytes: 1,073,760,000 bytes.
    Bytes jpeg = ReadBytes(At("colour.jpg"));
    // The offset points at the frame header's length field: precision is at +2, height at +3 and
    // +4, width at +5 and +6, high byte first. 0 means that no header was found.
    const std::size_t sof = FrameHeader(jpeg);
    ASSERT_NE(sof, 0u);
    jpeg[sof + 3] = 5965 >> 8, jpeg[sof + 4] = 5965 & 0xFF;
    jpeg[sof + 5] = 60000 >> 8, jpeg[sof + 6] = 60000 & 0xFF;
    // 6 and 8 are quarter turns, which swap the sides. The limit lies between the two byte counts
    // above, so a check on the stored size alone would let these through.
    for (int v : {6, 8}) {
        SCOPED_TRACE(v);
        WriteBytes(At("huge.jpg"), WithSegments(jpeg, {Segment(0xE1, Oriented(true, std::uint32_t(v)))}));
        lf::LoadedImage photo;
        photo.LoadFromFile(At("huge.jpg"));
        EXPECT_EQ(photo.Width(), 5965);
        EXPECT_EQ(photo.Height(), 60000);
        ExpectTooLarge(photo, At("huge.bmp"));
    }
}

}  // namespace
