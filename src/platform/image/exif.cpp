#include "platform/image/exif.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lf {

namespace {

// Offsets count from the TIFF header, just after the six signature bytes, because the offsets
// stored in the data do too.
struct TiffReader {
    const unsigned char* data;
    std::size_t size;
    bool bigEndian;

    // A read past the end answers false; offsets are 64-bit, so none wraps.
    bool U16(std::uint64_t at, std::uint32_t& v) const {
        if (at + 2 > size) return false;
        const unsigned char* p = data + at;
        v = bigEndian ? (std::uint32_t(p[0]) << 8) | p[1] : p[0] | (std::uint32_t(p[1]) << 8);
        return true;
    }
    bool U32(std::uint64_t at, std::uint32_t& v) const {
        std::uint32_t a, b;
        if (!U16(at, a) || !U16(at + 2, b)) return false;
        v = bigEndian ? (a << 16) | b : a | (b << 16);
        return true;
    }
};

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kDateTimeTag = 0x0132;
constexpr std::uint32_t kExifIfdTag = 0x8769;
constexpr std::uint32_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint32_t kTypeAscii = 2;
constexpr std::uint32_t kTypeShort = 3;
constexpr std::uint32_t kTypeLong = 4;
constexpr std::uint32_t kTypeIfd = 13;

const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};

// The TIFF structure of an APP1 payload and the offset of its IFD0.
bool OpenTiff(const unsigned char* app1, std::size_t size, TiffReader& tiff, std::uint32_t& ifd0) {
    if (!app1 || size < sizeof kExif + 8 || std::memcmp(app1, kExif, sizeof kExif) != 0) return false;
    tiff = TiffReader{app1 + sizeof kExif, size - sizeof kExif, false};
    if (tiff.data[0] == 'M' && tiff.data[1] == 'M') tiff.bigEndian = true;
    else if (tiff.data[0] != 'I' || tiff.data[1] != 'I') return false;
    std::uint32_t magic = 0;
    return tiff.U16(2, magic) && magic == 42 && tiff.U32(4, ifd0);
}

// The entry of tag in the IFD at ifd: its type, count and the offset of its
// value field. One IFD only, so no chain of offsets can loop.
bool FindEntry(const TiffReader& tiff, std::uint32_t ifd, std::uint32_t wanted, std::uint32_t& type,
               std::uint32_t& count, std::uint64_t& field) {
    std::uint32_t entries = 0;
    if (!tiff.U16(ifd, entries)) return false;
    for (std::uint64_t i = 0; i < entries; ++i) {
        std::uint64_t at = std::uint64_t(ifd) + 2 + 12 * i;
        std::uint32_t tag;
        if (!tiff.U16(at, tag) || !tiff.U16(at + 2, type) || !tiff.U32(at + 4, count)) return false;
        if (tag != wanted) continue;
        field = at + 8;
        return true;
    }
    return false;
}

// An ASCII entry read as a date: inline up to 4 bytes, else at its offset.
std::optional<PhotoDate> DateEntry(const TiffReader& tiff, std::uint32_t ifd, std::uint32_t tag) {
    std::uint32_t type, count;
    std::uint64_t field;
    if (!FindEntry(tiff, ifd, tag, type, count, field) || type != kTypeAscii) return std::nullopt;
    std::uint64_t at = field;
    if (count > 4) {
        std::uint32_t offset;
        if (!tiff.U32(field, offset)) return std::nullopt;
        at = offset;
    }
    if (at >= tiff.size) return std::nullopt;
    std::uint64_t have = std::min<std::uint64_t>(count, tiff.size - at);
    return ParseExifDate(reinterpret_cast<const char*>(tiff.data + at), std::size_t(have));
}

// The payload of the first Exif APP1 segment before the scan, or null.
const unsigned char* ExifSegment(const unsigned char* file, std::size_t size, std::size_t& length) {
    if (!file || size < 4 || file[0] != 0xFF || file[1] != 0xD8) return nullptr;
    std::size_t pos = 2;
    for (;;) {
        // As the decoder does: skip stray bytes and fill bytes up to a marker.
        unsigned marker = 0;
        while (marker == 0) {
            while (pos < size && file[pos] != 0xFF) ++pos;
            while (pos < size && file[pos] == 0xFF) ++pos;
            if (pos >= size) return nullptr;
            marker = file[pos++];
        }
        if (marker == 0xDA || marker == 0xD9 || marker == 0xD8) return nullptr;  // scan, end, damage
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (size - pos < 2) return nullptr;
        std::size_t segment = (std::size_t(file[pos]) << 8) | file[pos + 1];
        if (segment < 2 || segment > size - pos) return nullptr;
        if (marker == 0xE1 && segment - 2 >= sizeof kExif &&
            std::memcmp(file + pos + 2, kExif, sizeof kExif) == 0) {
            length = segment - 2;
            return file + pos + 2;
        }
        pos += segment;
    }
}

}  // namespace

int ExifOrientation(const unsigned char* app1, std::size_t size) {
    TiffReader tiff{};
    std::uint32_t ifd0 = 0, entries = 0;
    if (!OpenTiff(app1, size, tiff, ifd0) || !tiff.U16(ifd0, entries)) return 0;
    // Only IFD0 is read, so no chain of offsets can loop; the entry count is
    // bounded by the segment as well as by its 16 bits.
    for (std::uint64_t i = 0; i < entries; ++i) {
        std::uint64_t at = std::uint64_t(ifd0) + 2 + 12 * i;
        std::uint32_t tag, type, count, value;
        if (!tiff.U16(at, tag) || !tiff.U16(at + 2, type) || !tiff.U32(at + 4, count)) return 0;
        if (tag != kOrientationTag) continue;
        if (type == kTypeShort && count >= 1) {
            if (!tiff.U16(at + 8, value)) return 0;
        } else if (type == kTypeLong && count == 1) {
            if (!tiff.U32(at + 8, value)) return 0;
        } else {
            return 0;
        }
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
    return 0;
}

int JpegOrientation(const unsigned char* file, std::size_t size) {
    std::size_t length = 0;
    const unsigned char* app1 = ExifSegment(file, size, length);
    return app1 ? ExifOrientation(app1, length) : 0;
}

std::optional<PhotoDate> ExifDateTaken(const unsigned char* app1, std::size_t size) {
    TiffReader tiff{};
    std::uint32_t ifd0 = 0;
    if (!OpenTiff(app1, size, tiff, ifd0)) return std::nullopt;
    std::uint32_t type, count, exifIfd;
    std::uint64_t field;
    if (FindEntry(tiff, ifd0, kExifIfdTag, type, count, field) && (type == kTypeLong || type == kTypeIfd) &&
        count == 1 && tiff.U32(field, exifIfd))
        if (auto original = DateEntry(tiff, exifIfd, kDateTimeOriginalTag)) return original;
    return DateEntry(tiff, ifd0, kDateTimeTag);
}

std::optional<PhotoDate> JpegDateTaken(const unsigned char* file, std::size_t size) {
    std::size_t length = 0;
    const unsigned char* app1 = ExifSegment(file, size, length);
    return app1 ? ExifDateTaken(app1, length) : std::nullopt;
}

}  // namespace lf
