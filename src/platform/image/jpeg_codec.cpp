#include "platform/image/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace lf {

namespace {

// The decompressor and its error manager live in the frame of a function that
// does not call setjmp and are handed by pointer to one that does: what
// libjpeg writes into them after setjmp (the settings, the message number)
// is still defined after a longjmp, which a local of the function that
// called setjmp would not be. The message number is read once the
// decompressor is gone.
struct ErrorTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool sinkFailed;
};

void TrapExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

// Damaged data yields warnings only; the decode goes on as far as it can.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void InstallTrap(jpeg_decompress_struct* cinfo, ErrorTrap* trap) {
    std::memset(cinfo, 0, sizeof *cinfo);
    cinfo->err = jpeg_std_error(&trap->pub);
    trap->pub.error_exit = TrapExit;
    trap->pub.emit_message = IgnoreMessage;
    trap->pub.output_message = IgnoreOutput;
    trap->sinkFailed = false;
}

[[noreturn]] void SinkFailed(jpeg_decompress_struct* cinfo) {
    ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    trap->sinkFailed = true;
    std::longjmp(trap->jump, 1);
}

static_assert(kJpegTooManyScans == JERR_BAD_SCAN_SCRIPT, "the scan limit's message number");
static_assert(kJpegNotJpeg == JERR_NO_SOI, "the message number of data that is no picture");
static_assert(kJpegImageTooBig == JERR_IMAGE_TOO_BIG, "the pixel limit's message number");
static_assert(kMaxPixelBytes <= 0x7FFFFFFF, "libjpeg takes the budget as a 32-bit long");

// Charges each scan its blocks when it starts, before any of them is decoded.
// libjpeg calls this once per row of blocks read and once per batch of rows
// handed out, so the common case is one comparison.
struct ScanGuard {
    jpeg_progress_mgr pub;
    int scan;
    std::uint64_t blocks;
};

void GuardScans(j_common_ptr common) {
    j_decompress_ptr cinfo = reinterpret_cast<j_decompress_ptr>(common);
    ScanGuard* guard = reinterpret_cast<ScanGuard*>(common->progress);
    if (cinfo->input_scan_number == guard->scan) return;
    guard->scan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info* c = cinfo->cur_comp_info[i];
        guard->blocks += std::uint64_t(c->width_in_blocks) * c->height_in_blocks;
    }
    if (guard->scan > kMaxJpegScans || guard->blocks > kMaxJpegScanBlocks)
        ERREXIT(cinfo, JERR_BAD_SCAN_SCRIPT);
}

inline unsigned char Mul255(unsigned a, unsigned b) {
    unsigned t = a * b + 128;
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

// Adobe's files store CMYK inverted (255 = no ink), so there R = C*K/255;
// other writers store plain ink values.
void CmykToBgr(const unsigned char* in, unsigned char* out, unsigned width, bool inverted) {
    unsigned flip = inverted ? 0 : 255;
    for (unsigned x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned k = in[3] ^ flip;
        out[0] = Mul255(in[2] ^ flip, k);
        out[1] = Mul255(in[1] ^ flip, k);
        out[2] = Mul255(in[0] ^ flip, k);
    }
}

JpegColor ColorOf(J_COLOR_SPACE space) {
    switch (space) {
        case JCS_GRAYSCALE: return JpegColor::Gray;
        case JCS_YCbCr:
        case JCS_RGB: return JpegColor::Color;
        case JCS_CMYK:
        case JCS_YCCK: return JpegColor::Cmyk;
        default: return JpegColor::Other;
    }
}

// The libjpeg calls of ReadJpegHeader. False when libjpeg stopped them; the
// decompressor is released either way.
bool ReadHeaderTrapped(jpeg_decompress_struct* cinfo, ErrorTrap* trap, const unsigned char* data,
                       std::size_t size, JpegHeader* header) {
    InstallTrap(cinfo, trap);
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    header->width = static_cast<int>(cinfo->image_width);
    header->height = static_cast<int>(cinfo->image_height);
    header->color = ColorOf(cinfo->jpeg_color_space);
    jpeg_destroy_decompress(cinfo);
    return true;
}

// At 1/8 a block of brightness shows its DC coefficient alone, so the AC
// scans of a progressive file (nearly all of its data) change nothing of it;
// subsampled colour, which libjpeg scales with a 2x2 transform, loses only
// detail finer than the reduction that follows keeps. Copies the file
// without them into out: every marker segment and each scan whose
// spectral selection starts at 0. False, leaving the file to be decoded as
// it is, when it is not progressive, has no AC scan or does not parse.
bool DcScansOnly(const unsigned char* d, std::size_t n, std::vector<unsigned char>& out) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    out.assign(d, d + 2);
    bool progressive = false, dropped = false;
    std::size_t i = 2;
    while (i + 1 < n) {
        if (d[i] != 0xFF) return false;
        if (d[i + 1] == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const unsigned char m = d[i + 1];
        if (m == 0xD9) break;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 4 > n) return false;
        const std::size_t length = (std::size_t(d[i + 2]) << 8) | d[i + 3];
        if (length < 2 || i + 2 + length > n) return false;
        if (m == 0xC2 || m == 0xCA) progressive = true;
        if (m != 0xDA) {
            out.insert(out.end(), d + i, d + i + 2 + length);
            i += 2 + length;
            continue;
        }
        const std::size_t components = d[i + 4];
        if (length < 6 + 2 * components) return false;
        const unsigned char spectralStart = d[i + 5 + 2 * components];
        // The scan's data runs to the next marker that is not a stuffed
        // zero or a restart.
        std::size_t end = i + 2 + length;
        for (;;) {
            const void* ff = std::memchr(d + end, 0xFF, n - end);
            if (!ff) {
                end = n;
                break;
            }
            end = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - d);
            if (end + 1 >= n) {
                end = n;
                break;
            }
            const unsigned char next = d[end + 1];
            if (next != 0 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF) break;
            end += 2;
            if (next == 0xFF) --end;  // fill bytes before a marker
        }
        if (spectralStart == 0) out.insert(out.end(), d + i, d + end);
        else dropped = true;
        i = end;
    }
    if (!progressive || !dropped) return false;
    out.push_back(0xFF);
    out.push_back(0xD9);
    return true;
}

// The libjpeg calls of DecodeJpeg. False when libjpeg or a sink stopped
// them; the decompressor is released either way.
bool DecodeTrapped(jpeg_decompress_struct* cinfo, ErrorTrap* trap, ScanGuard* guard,
                   const unsigned char* data, std::size_t size, const JpegSink* sink) {
    InstallTrap(cinfo, trap);
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(cinfo);  // frees every pool allocation below
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);

    const int eighths = sink->scaleEighths < 1 || sink->scaleEighths > 8 ? 8 : sink->scaleEighths;
    cinfo->scale_num = static_cast<unsigned>(eighths);
    cinfo->scale_denom = 8;
    cinfo->do_block_smoothing = TRUE;
    cinfo->dct_method = JDCT_FLOAT;
    int channels = 3;
    bool cmyk = false;
    switch (ColorOf(cinfo->jpeg_color_space)) {
        case JpegColor::Gray:
            channels = 1;
            cinfo->out_color_space = JCS_GRAYSCALE;
            if (!sink->fullGrey) {
                cinfo->quantize_colors = TRUE;
                cinfo->desired_number_of_colors = 236;
            }
            break;
        case JpegColor::Cmyk:
            cmyk = true;
            cinfo->out_color_space = JCS_CMYK;
            break;
        default:
            cinfo->out_color_space = JCS_EXT_BGR;
            break;
    }
    jpeg_calc_output_dimensions(cinfo);
    if (!PixelsWithinLimit(cinfo->output_width, cinfo->output_height, channels * 8))
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
    // The pixels and libjpeg's memory share one budget, whichever sink takes
    // the rows, so a photo that shows also saves. libjpeg enforces its part
    // where it sizes the whole-image buffers (a progressive photo's
    // coefficients); past it, it fails asking for backing store.
    std::uint64_t pixels = BitmapStride(cinfo->output_width, channels * 8) * cinfo->output_height;
    cinfo->mem->max_memory_to_use =
        static_cast<long>(std::max<std::uint64_t>(kMaxPixelBytes - pixels, 1));
    guard->pub.progress_monitor = GuardScans;
    cinfo->progress = &guard->pub;

    jpeg_start_decompress(cinfo);
    JpegFrame frame;
    frame.width = static_cast<int>(cinfo->output_width);
    frame.height = static_cast<int>(cinfo->output_height);
    frame.channels = channels;
    static const unsigned char* const kLevels = [] {
        static unsigned char levels[256];
        for (int i = 0; i < 256; ++i) levels[i] = static_cast<unsigned char>(i);
        return levels;
    }();
    const bool quantised = channels == 1 && cinfo->quantize_colors;
    frame.colors = quantised ? cinfo->actual_number_of_colors : channels == 1 ? 256 : 0;
    frame.grey = quantised ? cinfo->colormap[0] : channels == 1 ? kLevels : nullptr;
    if (sink->begin(sink->context, &frame) != 0) SinkFailed(cinfo);

    JDIMENSION height = cinfo->output_height;
    JDIMENSION batch = sink->batchRows < 1 ? 1 : static_cast<JDIMENSION>(sink->batchRows);
    if (batch > height) batch = height;
    JSAMPARRAY dest = static_cast<JSAMPARRAY>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                   batch * sizeof(JSAMPROW)));
    JSAMPARRAY scratch = dest;
    if (cmyk)
        scratch = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * 4, batch);

    while (cinfo->output_scanline < height) {
        JDIMENSION y0 = cinfo->output_scanline;
        JDIMENSION count = height - y0 < batch ? height - y0 : batch;
        unsigned char* first = nullptr;
        std::ptrdiff_t step = 0;
        if (sink->rows(sink->context, static_cast<int>(y0), static_cast<int>(count), &first,
                       &step) != 0)
            SinkFailed(cinfo);
        for (JDIMENSION i = 0; i < count; ++i) dest[i] = first + std::ptrdiff_t(i) * step;

        JDIMENSION got = 0;
        while (got < count) {
            JDIMENSION n = jpeg_read_scanlines(cinfo, scratch + got, count - got);
            if (n == 0) break;  // cannot happen with an in-memory source
            got += n;
        }
        if (cmyk)
            for (JDIMENSION i = 0; i < got; ++i)
                CmykToBgr(scratch[i], dest[i], cinfo->output_width, cinfo->saw_Adobe_marker);
        if (sink->rowsDone(sink->context, static_cast<int>(y0), static_cast<int>(got)) != 0)
            SinkFailed(cinfo);
        if (got < count) break;
    }
    // Not jpeg_finish_decompress: nothing after the last row is needed, and
    // damage there must not fail a photo already decoded.
    jpeg_destroy_decompress(cinfo);
    return true;
}

}  // namespace

int ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader* header) {
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    return ReadHeaderTrapped(&cinfo, &trap, data, size, header) ? 0 : trap.pub.msg_code;
}

int DecodeJpeg(const unsigned char* data, std::size_t size, const JpegSink* sink) {
    std::vector<unsigned char> dcOnly;
    try {
        if (sink->scaleEighths == 1 && DcScansOnly(data, size, dcOnly)) {
            data = dcOnly.data();
            size = dcOnly.size();
        }
    } catch (const std::bad_alloc&) {
        // Decoded whole instead.
    }
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    ScanGuard guard{};
    if (DecodeTrapped(&cinfo, &trap, &guard, data, size, sink)) return 0;
    return trap.sinkFailed ? kJpegSinkFailed : trap.pub.msg_code;
}

}  // namespace lf
