// The picture loader: header parse, full decode, nearest scaling, the decode at the
// size shown and the streamed bitmap file, on any bytes. lf::Error is the expected refusal.
#include "core/error.h"
#include "platform/file_io.h"
#include "platform/image/bitmap.h"
#include "platform/image/limits.h"
#include "platform/image/picture.h"
#include "support/scale_nearest.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Larger photos only cost time; the refusal of oversized ones is still run.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t(1) << 20;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

const std::string& WorkFolder() {
    static const std::string folder = [] {
        // The writer syncs on commit; on tmpfs that costs nothing.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/fuzz_photo.XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        return std::string(buf.data());
    }();
    return folder;
}

void CheckDib(const lf::Dib& dib, const lf::LoadedImage& photo) {
    Check(dib.width == photo.Width() && dib.height == photo.Height(), "size matches the header");
    Check(dib.bitsPerPixel == 24 || dib.bitsPerPixel == 8, "24 or 8 bits");
    Check(std::uint64_t(dib.stride) == lf::BitmapStride(std::uint64_t(dib.width), dib.bitsPerPixel),
          "stride");
    Check(dib.bits.size() == std::size_t(dib.stride) * std::size_t(dib.height), "pixel bytes");
    if (dib.bitsPerPixel == 8) {
        Check(!dib.palette.empty() && dib.palette.size() <= 256, "palette size");
        for (int y = 0; y < dib.height; ++y) {
            const unsigned char* row = dib.Row(y);
            for (int x = 0; x < dib.width; ++x) Check(row[x] < dib.palette.size(), "index in palette");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    lf::LoadedImage photo;
    try {
        photo.LoadFromBytes(bytes);
    } catch (const lf::Error&) {
        Check(photo.GetFormat() == lf::LoadedImage::Format::None, "a failed load leaves the photo");
        return 0;
    }
    Check(photo.Width() >= 0 && photo.Height() >= 0, "non-negative size");

    const std::uint64_t w = std::uint64_t(photo.Width()), h = std::uint64_t(photo.Height());
    const bool oversized = !lf::PixelsWithinLimit(w, h, 8);
    if (w * h > kMaxFuzzPixels && !oversized) return 0;

    lf::Dib dib;
    bool decoded = true;
    try {
        photo.Decode(dib);
    } catch (const lf::Error&) {
        decoded = false;
    }
    Check(!(decoded && oversized), "oversized photo decoded");
    if (!decoded) return 0;
    CheckDib(dib, photo);

    const int sizes[][2] = {{1, 1}, {17, 13}, {dib.width * 2 % 61 + 1, dib.height * 3 % 47 + 1}};
    for (const auto& s : sizes) {
        lf::Dib scaled;
        lf::ScaleNearest(dib, s[0], s[1], scaled);
        Check(scaled.width == s[0] && scaled.height == s[1] && scaled.bitsPerPixel == 24 &&
                  scaled.bits.size() == std::size_t(scaled.stride) * std::size_t(scaled.height),
              "scaled size");
    }

    // Decoded at the size shown: DCT scaled (a progressive photo at 1/8 from
    // its DC scans alone), reduced and turned in one pass.
    for (const auto& s : sizes) {
        lf::Dib shown;
        try {
            photo.DecodeAtSize(s[0], s[1], shown);
        } catch (const lf::Error&) {
            continue;
        }
        Check(shown.width == s[0] && shown.height == s[1] &&
                  shown.bits.size() == std::size_t(shown.stride) * std::size_t(shown.height),
              "reduced size");
    }

    // The streamed file must hold exactly what the in-memory decode gave
    // (bitmaps are written from that decode anyway).
    if (photo.GetFormat() != lf::LoadedImage::Format::Jpeg) return 0;
    const std::string streamed = WorkFolder() + "/streamed.bmp";
    const std::string written = WorkFolder() + "/written.bmp";
    photo.SaveAsBitmap(streamed);
    lf::WriteBitmapFile(dib, written);
    Check(lf::ReadWholeFile(streamed) == lf::ReadWholeFile(written), "streamed bitmap file");
    std::remove(streamed.c_str());
    std::remove(written.c_str());
    return 0;
}
