#pragma once
// The only code that calls libjpeg. Plain C-shaped functions: every libjpeg
// error longjmps back into the function that made the call, which releases
// the decompressor; the function above it, which holds the decompressor and
// the error manager, returns the library's message number. Callers turn a
// number into lf::Error; nothing here throws.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace lf {

// A decode stops past these: a few bytes a scan can otherwise keep the GUI
// thread busy for minutes, since every scan walks the whole canvas. Encoders
// write about ten scans. Each scan is charged what it costs to decode, in
// units of one Huffman-coded block (arithmetic coding, restart markers and
// refinement scans cost more). The budget is under half a second of the
// costliest scans on a current PC. libjpeg's own progressive script costs
// 16 million for a 100-million-pixel colour photo, 28 million without
// subsampling, 48 million in arithmetic coding (81 million without
// subsampling, which no camera writes: refused).
constexpr int kMaxJpegScans = 1000;
constexpr std::uint64_t kMaxJpegScanCost = 60'000'000;
// The message number a decode stopped by those limits ends with.
constexpr int kJpegTooManyScans = 19;  // JERR_BAD_SCAN_SCRIPT

// A sink's callback returned non-zero; the decode stopped there.
constexpr int kJpegSinkFailed = -1;
// The input's cancel flag was set; the decode stopped between rows.
constexpr int kJpegCancelled = -2;

enum class JpegColor { Gray, Color, Cmyk, Other };

struct JpegHeader {
    int width = 0;
    int height = 0;
    JpegColor color = JpegColor::Other;
};

// What the decode produces once its geometry is known.
struct JpegFrame {
    int width;
    int height;
    int channels;               // 3: B,G,R; 1: palette indices
    int colors;                 // palette entries when channels == 1
    const unsigned char* grey;  // the palette's grey levels, `colors` of them
};

// Receives decoded rows in batches. Callbacks return 0 to go on; they must
// not throw (they run between libjpeg calls).
struct JpegSink {
    void* context;
    int batchRows;  // rows per batch, at least 1
    int (*begin)(void* context, const JpegFrame* frame);
    // Where rows y0 .. y0+count-1 (top-down numbering) go: the first row's
    // address and the signed distance in bytes from one row to the next.
    int (*rows)(void* context, int y0, int count, unsigned char** first, std::ptrdiff_t* step);
    // Those rows are filled.
    int (*rowsDone)(void* context, int y0, int count);
    // The DCT scale, in eighths (1 to 8): each side becomes
    // ceil(side * scaleEighths / 8), as JpegScaledSide says.
    int scaleEighths = 8;
    // Greyscale as 256 levels instead of 236 (for pixels that are reduced
    // before they are shown, where the extra levels are not lost).
    bool fullGrey = false;
};

// A side decoded at scaleEighths / 8.
inline int JpegScaledSide(int side, int scaleEighths) {
    return static_cast<int>((std::int64_t(side) * scaleEighths + 7) / 8);
}

// The smallest scale (in eighths) whose output is at least needWidth x
// needHeight, for a photo stored as width x height; 8 when none smaller is.
inline int JpegScaleToCover(int width, int height, int needWidth, int needHeight) {
    for (int m = 1; m < 8; ++m)
        if (JpegScaledSide(width, m) >= needWidth && JpegScaledSide(height, m) >= needHeight)
            return m;
    return 8;
}

// The compressed bytes: in memory, or from a reader asked for more as the
// decoder needs them (a file read in pieces, never held whole).
struct JpegInput {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    void* context = nullptr;
    // Fills up to n bytes; returns how many, 0 at the end (or on a read
    // error, which the reader keeps to report). Set, it replaces data.
    std::size_t (*read)(void* context, unsigned char* into, std::size_t n) = nullptr;
    // Set (from another thread), the decode stops at its next row of
    // blocks read or batch of rows out, whatever it is doing.
    const std::atomic<bool>* cancel = nullptr;
};

// Parses the header. Returns 0 or the library's message number.
int ReadJpegHeader(const JpegInput& input, JpegHeader* header);
inline int ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader* header) {
    JpegInput input;
    input.data = data;
    input.size = size;
    return ReadJpegHeader(input, header);
}

// Decodes at the sink's scale (full size by default) with block smoothing and the float IDCT: colour to
// B,G,R, CMYK/YCCK converted to B,G,R, greyscale quantised to 236 levels.
// Damaged or truncated data decodes as far as it goes. Returns 0, the
// library's message number, kJpegSinkFailed or kJpegCancelled.
int DecodeJpeg(const JpegInput& input, const JpegSink* sink);
inline int DecodeJpeg(const unsigned char* data, std::size_t size, const JpegSink* sink) {
    JpegInput input;
    input.data = data;
    input.size = size;
    return DecodeJpeg(input, sink);
}

}  // namespace lf
