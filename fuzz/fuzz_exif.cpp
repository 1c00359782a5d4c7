// Exif orientation reader, on any bytes taken both as an APP1 payload and as
// a whole file. It never fails: it answers 0 (no sound tag) or 1..8, and the
// payload read alone agrees with the same payload found in a file's markers.
#include "platform/image/exif.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exact-size copies, so the sanitizer sees any read past the end.
    std::vector<unsigned char> payload(data, data + size);
    int alone = lf::ExifOrientation(payload.data(), payload.size());
    Check(alone >= 0 && alone <= 8, "payload orientation in 0..8");

    std::vector<unsigned char> file(data, data + size);
    int asFile = lf::JpegOrientation(file.data(), file.size());
    Check(asFile >= 0 && asFile <= 8, "file orientation in 0..8");

    if (size + 2 <= 0xFFFF) {
        std::vector<unsigned char> wrapped{0xFF, 0xD8, 0xFF, 0xE1,
                                           static_cast<unsigned char>((size + 2) >> 8),
                                           static_cast<unsigned char>(size + 2)};
        wrapped.insert(wrapped.end(), data, data + size);
        wrapped.insert(wrapped.end(), {0xFF, 0xDA, 0x00, 0x02});
        int found = lf::JpegOrientation(wrapped.data(), wrapped.size());
        Check(found == alone, "payload in a file reads as the payload alone");
    }
    return 0;
}
