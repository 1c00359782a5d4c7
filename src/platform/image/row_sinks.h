#pragma once
// Where a JPEG decode's rows go: the window's bitmap, a bitmap file, a
// reduction, or one upright buffer that a turned file is gathered from.
// Each sink keeps the first error of its callbacks, which must not throw.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_io.h"
#include "platform/image/bitmap.h"
#include "platform/image/exif.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/orient.h"
#include "platform/image/reduce.h"

namespace lf {

// Decodes straight into the Dib's bottom-up rows; a turned photo's rows go
// through a band that OrientRows places.
struct DibSink {
    Dib dib;
    int orientation = kOrientationUpright;
    std::vector<unsigned char> band;
    std::size_t bandStride = 0;
    int srcWidth = 0;
    int srcHeight = 0;
    int bandRows = 64;
    std::exception_ptr error;

    bool Turned() const { return orientation != kOrientationUpright; }
    JpegSink Callbacks();
    static int Begin(void* c, const JpegFrame* f);
    static int Rows(void* c, int y0, int count, unsigned char** first, std::ptrdiff_t* step);
    static int RowsDone(void* c, int y0, int count);
};

// Streams bands of rows to their bottom-up place in the bitmap file. A photo
// mirrored or turned upside down (orientations 2 to 4) streams too: its
// rows keep their length, only their place or their direction changes.
struct FileSink {
    const FilePath* path = nullptr;
    std::optional<ReplacingFile> file;
    std::vector<unsigned char> band;
    std::uint64_t pixelOffset = 0;
    std::size_t stride = 0;
    int width = 0;
    int channels = 0;
    int height = 0;
    int bandRows = 0;
    bool flip = false;    // upside down: source row y is the file's row y
    bool mirror = false;  // right to left
    std::exception_ptr error;

    void SetOrientation(int orientation);
    JpegSink Callbacks();
    static int Begin(void* c, const JpegFrame* f);
    static int Rows(void* c, int y0, int count, unsigned char** first, std::ptrdiff_t* step);
    static int RowsDone(void* c, int y0, int count);
    void Mirror(unsigned char* row) const;
};

// Hands the decoded rows, band by band, to a reduction.
struct ReduceSink {
    int orientation = kOrientationUpright;
    int width = 0, height = 0;  // as shown
    Dib* out = nullptr;
    std::optional<BoxReducer> reducer;
    std::vector<unsigned char> band;
    std::size_t bandStride = 0;
    int bandRows = 64;
    std::exception_ptr error;

    JpegSink Callbacks();
    static int Begin(void* c, const JpegFrame* f);
    static int Rows(void* c, int y0, int count, unsigned char** first, std::ptrdiff_t* step);
    static int RowsDone(void* c, int y0, int count);
};

// Decodes upright into one buffer of tight rows, top-down, that is not
// cleared first: the decoder writes every byte of it (a damaged file's
// missing rows are cleared after).
struct RawSink {
    std::unique_ptr<unsigned char[]> pixels;
    std::size_t stride = 0;
    int width = 0, height = 0, channels = 0;
    int rowsDone = 0;
    std::vector<std::uint32_t> palette;
    std::exception_ptr error;

    JpegSink Callbacks();
    static int Begin(void* c, const JpegFrame* f);
    static int Rows(void* c, int y0, int count, unsigned char** first, std::ptrdiff_t* step);
    static int RowsDone(void* c, int y0, int count);
    // Clears the rows a damaged file did not give.
    void ClearMissingRows();
};

// Fills a band of the turned picture's rows ylo .. yhi-1 (numbered from the
// top), bottom row first as the file stores them, from the upright pixels.
void GatherTurnedBand(const RawSink& src, int orientation, int ylo, int yhi, unsigned char* band,
                      std::size_t outStride);

// Rows per band written to a file: about 1 MiB.
int BandRows(int width, int channels);

}  // namespace lf
