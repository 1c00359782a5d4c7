#pragma once
// Photos in formats other than JPEG and the Windows bitmap go to a decoder of
// the system's (WIC on Windows). This is what the program asks of one, and the
// program's side of it: the size check, the conversion to its own rows, the
// background under transparent pixels and the turn. The Windows decoder
// registers itself; the host build has none, and tests register a fake.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/photo_date.h"

#include "platform/image/bitmap.h"

namespace lf {

// What a decoder knows of the frame a file shows (its first page or picture;
// an icon's largest size) before it decodes a pixel.
struct FrameInfo {
    int width = 0;  // as stored
    int height = 0;
    bool grey = false;    // the pixels have neither colour nor transparency
    int orientation = 1;  // as the metadata says; anything outside 1..8 is taken as 1
    std::optional<PhotoDate> taken;  // when the metadata says it was taken, in local time
};

// That frame of one file, opened.
class FrameDecoder {
public:
    virtual ~FrameDecoder() = default;
    virtual FrameInfo Info() const = 0;
    // Rows y0 .. y0+count-1 (from the top) as 32-bit premultiplied B,G,R,A,
    // `stride` bytes apart. Returns 0 or the decoder's code.
    virtual std::uint32_t CopyRows(int y0, int count, unsigned char* out, std::size_t stride) = 0;
};

using PhotoBytes = std::shared_ptr<const std::vector<unsigned char>>;
// Opens the frame a file shows, which it keeps alive through bytes; null
// with *code set (non-zero) when no decoder takes the data.
using FrameOpener = std::unique_ptr<FrameDecoder> (*)(const PhotoBytes& bytes, std::uint32_t* code);

// Of an icon file's sizes, the one to show: the largest its directory names
// (a width or height of 0 is 256), the first of equals. Only the first
// kIconEntriesRead entries count, and only those the bytes hold whole: a
// file of a few bytes per entry may claim 65,535. -1 when the bytes hold no
// icon directory.
constexpr int kIconEntriesRead = 256;
int IconEntryToShow(const unsigned char* data, std::size_t size);

// The decoder every photo that is neither JPEG nor bitmap goes to; without
// one (null, the default), they go to the JPEG decoder.
void SetFrameOpener(FrameOpener opener);
FrameOpener CurrentFrameOpener();

// Whether the shown pixels of a frame fit the pixel budget. Raises "JPEG
// エラー #%d" with kJpegImageTooBig when they do not, as every decoder's
// photo past the budget does.
void CheckFrameSize(const FrameInfo& info);

// The pixels of every frame of a GIF, as a decoder that reads them all when
// it opens the file holds them (a byte each); 0 for data that is no GIF. A
// file of a few megabytes may hold thousands of large frames.
std::uint64_t GifFramePixels(const unsigned char* data, std::size_t size);

// What a system decoder holds of a file before its frame is known: the
// file's bytes, and a GIF's frames. Raises as CheckFrameSize when that alone
// is past the pixel budget.
std::uint64_t SystemDecoderHolds(const std::vector<unsigned char>& bytes);
// The whole decode of the frame within the pixel budget: what the decoder
// holds of the file, its own copy of the frame (as 32-bit pixels), and the
// rows made of it. Raises as CheckFrameSize, which it includes.
void CheckSystemDecode(const FrameInfo& info, std::uint64_t held);

// Which way up DecodeFrame's rows come: turned to the frame's orientation,
// or as stored (for a reduction that turns them itself).
enum class FrameRows { Shown, Stored };

// The frame's pixels, transparent ones laid over `background` (0x00RRGGBB):
// 8-bit with a 256-level grey palette for a grey frame, else 24-bit B,G,R.
// Returns 0 or the decoder's code; on a code, out is left empty (never
// partly drawn). Raises as CheckFrameSize, before any pixel is asked for.
std::uint32_t DecodeFrame(FrameDecoder& decoder, std::uint32_t background, Dib& out,
                          FrameRows rows = FrameRows::Shown);

}  // namespace lf
