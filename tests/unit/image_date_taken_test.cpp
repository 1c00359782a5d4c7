#include "core/photo_date.h"
#include "platform/image/exif.h"
#include "platform/image/picture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image_test_support.h"

namespace {

using namespace lf_test;

// An Exif APP1 payload as cameras write it: IFD0 with DateTime and the
// pointer to the Exif IFD, which holds DateTimeOriginal; ASCII values of
// more than 4 bytes at their offsets. An absent text leaves its entry out;
// count is the ASCII count written (the text's length and its zero unless
// given).
struct DateText {
    std::string text;
    std::uint32_t count = 0;
};

Bytes ExifWithDates(bool bigEndian, const std::optional<DateText>& original,
                    const std::optional<DateText>& dateTime) {
    Bytes b{'E', 'x', 'i', 'f', 0, 0};
    const std::size_t base = b.size();
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            b.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    auto count = [](const DateText& d) { return d.count ? d.count : std::uint32_t(d.text.size() + 1); };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);
    // IFD0: 2 entries at 8, its next-IFD link, then the Exif IFD, then texts.
    const std::uint32_t exifIfd = 8 + 2 + 2 * 12 + 4;
    const std::uint32_t texts = exifIfd + 2 + 12 + 4;
    put(dateTime ? 2 : 1, 2);
    if (dateTime) put(0x0132, 2), put(2, 2), put(count(*dateTime), 4), put(texts, 4);
    put(0x8769, 2), put(4, 2), put(1, 4), put(exifIfd, 4);
    put(0, 4);
    while (b.size() - base < exifIfd) b.push_back(0);
    put(original ? 1 : 0, 2);
    if (original)
        put(0x9003, 2), put(2, 2), put(count(*original), 4),
            put(texts + (dateTime ? std::uint32_t(dateTime->text.size() + 1) : 0), 4);
    put(0, 4);
    while (b.size() - base < texts) b.push_back(0);
    for (const auto* d : {&dateTime, &original})
        if (*d) b.insert(b.end(), (*d)->text.begin(), (*d)->text.end()), b.push_back(0);
    return b;
}

// The Exif dates, and the file's date where they fail: one table.
TEST(DateTaken, ExifDatesElseTheFileTime) {
    const lf::PhotoDate written{2023, 1, 2, 3, 4};
    const DateText good{"2024:05:03 14:22:31"};
    const DateText other{"2019:12:31 23:59:59"};
    Bytes cutSegment = ExifWithDates(false, good, other);
    cutSegment.resize(cutSegment.size() - 12);  // DateTimeOriginal's text runs past the end
    const struct {
        const char* name;
        Bytes app1;
        const char* shown;
    } cases[] = {
        {"DateTimeOriginal first", ExifWithDates(false, good, other), "2024/05/03 14:22"},
        {"big-endian", ExifWithDates(true, good, other), "2024/05/03 14:22"},
        {"DateTime only", ExifWithDates(false, std::nullopt, other), "2019/12/31 23:59"},
        {"none", ExifWithDates(true, std::nullopt, std::nullopt), "2023/01/02 03:04"},
        {"zero original", ExifWithDates(false, DateText{"0000:00:00 00:00:00"}, other), "2019/12/31 23:59"},
        {"blank original", ExifWithDates(false, DateText{"    :  :     :  :  "}, other), "2019/12/31 23:59"},
        {"month 13", ExifWithDates(false, DateText{"2024:13:03 14:22:31"}, other), "2019/12/31 23:59"},
        {"31 April", ExifWithDates(false, DateText{"2024:04:31 14:22:31"}, other), "2019/12/31 23:59"},
        {"29 February 2023", ExifWithDates(false, DateText{"2023:02:29 10:00:00"}, other), "2019/12/31 23:59"},
        {"29 February 2024", ExifWithDates(false, DateText{"2024:02:29 10:00:00"}, other), "2024/02/29 10:00"},
        {"hour 24", ExifWithDates(false, DateText{"2024:05:03 24:00:00"}, other), "2019/12/31 23:59"},
        {"cut string", ExifWithDates(false, DateText{"2024:05:03"}, other), "2019/12/31 23:59"},
        {"count shorter than the text", ExifWithDates(false, DateText{"2024:05:03 14:22:31", 12}, other),
         "2019/12/31 23:59"},
        {"dashes", ExifWithDates(false, DateText{"2024-05-03 14:22:31"}, other), "2019/12/31 23:59"},
        {"both unsound", ExifWithDates(false, DateText{"0000:00:00 00:00:00"}, DateText{""}), "2023/01/02 03:04"},
        {"original past the segment", cutSegment, "2019/12/31 23:59"},
        {"not Exif", Bytes{'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}, "2023/01/02 03:04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lf::DateShown(lf::ExifDateTaken(c.app1.data(), c.app1.size()), written), c.shown);
    }
    EXPECT_EQ(lf::DateShown(std::nullopt, std::nullopt), "");
}

// Through the photo as the slideshow loads it: a JPEG's Exif block, from
// the file and from bytes; a bitmap has none.
TEST(DateTaken, LoadedPhotos) {
    TempDir dir;
    Sh("convert -size 8x8 xc:red " + (dir / "plain.jpg"));
    Sh("convert -size 8x8 xc:red " + (dir / "plain.bmp"));
    Bytes plain = ReadBytes((dir / "plain.jpg"));
    Bytes app1 = ExifWithDates(false, DateText{"2024:05:03 14:22:31"}, std::nullopt);
    Bytes tagged(plain.begin(), plain.begin() + 2);
    tagged.insert(tagged.end(), {0xFF, 0xE1, static_cast<unsigned char>((app1.size() + 2) >> 8),
                                 static_cast<unsigned char>(app1.size() + 2)});
    tagged.insert(tagged.end(), app1.begin(), app1.end());
    tagged.insert(tagged.end(), plain.begin() + 2, plain.end());
    WriteBytes((dir / "tagged.jpg"), tagged);

    const lf::PhotoDate expected{2024, 5, 3, 14, 22};
    lf::LoadedImage photo;
    photo.LoadFromFile((dir / "tagged.jpg"));
    EXPECT_EQ(photo.DateTaken(), expected);
    photo.LoadFromBytes(std::make_shared<Bytes>(tagged));
    EXPECT_EQ(photo.DateTaken(), expected);
    for (const char* name : {"plain.jpg", "plain.bmp"}) {
        SCOPED_TRACE(name);
        photo.LoadFromFile((dir / name));
        EXPECT_FALSE(photo.DateTaken());
    }
}

}  // namespace
