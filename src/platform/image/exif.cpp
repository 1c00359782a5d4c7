/*
 * Finds the orientation value of a JPEG held in memory. JpegOrientation walks the marker segments
 * from the start and hands the first APP1 payload with the Exif signature to ExifOrientation,
 * which reads the TIFF data inside through TiffReader's bounds-checked reads. Both answer 0 for
 * whatever they cannot follow, so a caller sees 0 or a value from 1 to 8.
 */
#include "platform/image/exif.h"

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
constexpr std::uint32_t kTypeShort = 3;
constexpr std::uint32_t kTypeLong = 4;

}  // namespace

int ExifOrientation(const unsigned char* app1, std::size_t size) {
    static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 is the TIFF header's length, which lets data[0] and data[1] be read below without a
    // check.
    if (!app1 || size < sizeof kExif + 8 || std::memcmp(app1, kExif, sizeof kExif) != 0) return 0;
    TiffReader tiff{app1 + sizeof kExif, size - sizeof kExif, false};
    if (tiff.data[0] == 'M' && tiff.data[1] == 'M') tiff.bigEndian = true;
    else if (tiff.data[0] != 'I' || tiff.data[1] != 'I') return 0;

    std::uint32_t magic = 0, ifd0 = 0, entries = 0;
    if (!tiff.U16(2, magic) || magic != 42 || !tiff.U32(4, ifd0) || !tiff.U16(ifd0, entries))
        return 0;
    // Only IFD0 is read, so no chain of offsets can loop; the entry count is
    // bounded by the segment as well as by its 16 bits.
    for (std::uint64_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a 2-byte count: with IFD0 at 8, entry 1 starts at 8 + 2 + 12
        // = 22.
        std::uint64_t at = std::uint64_t(ifd0) + 2 + 12 * i;
        std::uint32_t tag, type, count, value;
        if (!tiff.U16(at, tag) || !tiff.U16(at + 2, type) || !tiff.U32(at + 4, count)) return 0;
        if (tag != kOrientationTag) continue;
        // A short fills the first two bytes of the 4-byte value field in either byte order; read
        // as 32 bits, a big-endian 6 would come out as 6 << 16.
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
    if (!file || size < 4 || file[0] != 0xFF || file[1] != 0xD8) return 0;
    std::size_t pos = 2;
    for (;;) {
        // As the decoder does: skip stray bytes and fill bytes up to a marker.
        unsigned marker = 0;
        while (marker == 0) {
            while (pos < size && file[pos] != 0xFF) ++pos;
            while (pos < size && file[pos] == 0xFF) ++pos;
            if (pos >= size) return 0;
            marker = file[pos++];
        }
        if (marker == 0xDA || marker == 0xD9 || marker == 0xD8) return 0;  // scan, end, damage
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (size - pos < 2) return 0;
        // The length counts its own two bytes, so 16 means 14 bytes of payload, and adding it to
        // pos lands just past the segment.
        std::size_t length = (std::size_t(file[pos]) << 8) | file[pos + 1];
        if (length < 2 || length > size - pos) return 0;
        static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && length - 2 >= sizeof kExif &&
            std::memcmp(file + pos + 2, kExif, sizeof kExif) == 0)
            return ExifOrientation(file + pos + 2, length - 2);
        pos += length;
    }
}

}  // namespace lf
