#include "platform/image/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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

// Charges each scan what it costs to decode when it starts, before any of it
// is decoded. libjpeg calls this once per row of blocks read and once per
// batch of rows handed out, so the common case is one comparison.
struct ScanGuard {
    jpeg_progress_mgr pub;
    int scan;
    std::uint64_t cost;
};

// A scan's cost in units of one Huffman-coded block without restart markers
// (the cheapest there is, about 5 ns). Measured with libjpeg-turbo 2.1.5 on
// scans that hold no data, where the entropy decoder's own work is all there
// is: arithmetic coding takes twice as long a block, eight times in an AC
// refinement; a restart costs two blocks, or ten blocks a component for
// arithmetic coding, whose statistics start again.
std::uint64_t ScanCost(j_decompress_ptr cinfo) {
    std::uint64_t blocks = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info* c = cinfo->cur_comp_info[i];
        blocks += std::uint64_t(c->width_in_blocks) * c->height_in_blocks;
    }
    const bool arith = cinfo->arith_code != 0;
    const bool acRefinement = cinfo->progressive_mode && cinfo->Ss > 0 && cinfo->Ah != 0;
    const std::uint64_t perBlock = arith ? (acRefinement ? 8 : 2) : (acRefinement ? 2 : 1);
    std::uint64_t cost = blocks * perBlock;
    if (cinfo->restart_interval > 0) {
        const std::uint64_t units = cinfo->comps_in_scan == 1
                                        ? blocks
                                        : std::uint64_t(cinfo->MCUs_per_row) * cinfo->MCU_rows_in_scan;
        const std::uint64_t restarts = units / cinfo->restart_interval;
        cost += restarts * (arith ? 10 * std::uint64_t(cinfo->comps_in_scan) : 2);
    }
    return cost;
}

void GuardScans(j_common_ptr common) {
    j_decompress_ptr cinfo = reinterpret_cast<j_decompress_ptr>(common);
    ScanGuard* guard = reinterpret_cast<ScanGuard*>(common->progress);
    if (cinfo->input_scan_number == guard->scan) return;
    guard->scan = cinfo->input_scan_number;
    guard->cost += ScanCost(cinfo);
    if (guard->scan > kMaxJpegScans || guard->cost > kMaxJpegScanCost)
        ERREXIT(cinfo, JERR_BAD_SCAN_SCRIPT);
}

// libjpeg's source manager over a reader: a buffer refilled as the decoder
// asks. The end of the data reads as an end-of-image marker, as libjpeg's own
// sources do, so a truncated file decodes as far as it goes.
constexpr std::size_t kReadBytes = 64 * 1024;

struct ReaderSource {
    jpeg_source_mgr pub;
    const JpegInput* input;
    JOCTET* buffer;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillFromReader(j_decompress_ptr cinfo) {
    ReaderSource* src = reinterpret_cast<ReaderSource*>(cinfo->src);
    std::size_t n = src->input->read(src->input->context, src->buffer, kReadBytes);
    if (n == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInReader(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    std::size_t left = static_cast<std::size_t>(count);
    while (left > src->bytes_in_buffer) {
        left -= src->bytes_in_buffer;
        FillFromReader(cinfo);
    }
    src->next_input_byte += left;
    src->bytes_in_buffer -= left;
}

void UseInput(jpeg_decompress_struct* cinfo, const JpegInput& input) {
    if (!input.read) {
        jpeg_mem_src(cinfo, input.data, static_cast<unsigned long>(input.size));
        return;
    }
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    ReaderSource* src = static_cast<ReaderSource*>(
        (*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(ReaderSource)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kReadBytes));
    src->input = &input;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillFromReader;
    src->pub.skip_input_data = SkipInReader;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    cinfo->src = &src->pub;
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
bool ReadHeaderTrapped(jpeg_decompress_struct* cinfo, ErrorTrap* trap, const JpegInput& input,
                       JpegHeader* header) {
    InstallTrap(cinfo, trap);
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    UseInput(cinfo, input);
    jpeg_read_header(cinfo, TRUE);
    header->width = static_cast<int>(cinfo->image_width);
    header->height = static_cast<int>(cinfo->image_height);
    header->color = ColorOf(cinfo->jpeg_color_space);
    jpeg_destroy_decompress(cinfo);
    return true;
}

// The libjpeg calls of DecodeJpeg. False when libjpeg or a sink stopped
// them; the decompressor is released either way.
bool DecodeTrapped(jpeg_decompress_struct* cinfo, ErrorTrap* trap, ScanGuard* guard,
                   const JpegInput& input, const JpegSink* sink) {
    InstallTrap(cinfo, trap);
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(cinfo);  // frees every pool allocation below
        return false;
    }
    jpeg_create_decompress(cinfo);
    UseInput(cinfo, input);
    jpeg_read_header(cinfo, TRUE);

    cinfo->scale_num = cinfo->scale_denom = 1;
    cinfo->do_block_smoothing = TRUE;
    cinfo->dct_method = JDCT_FLOAT;
    int channels = 3;
    bool cmyk = false;
    switch (ColorOf(cinfo->jpeg_color_space)) {
        case JpegColor::Gray:
            channels = 1;
            cinfo->out_color_space = JCS_GRAYSCALE;
            cinfo->quantize_colors = TRUE;
            cinfo->desired_number_of_colors = 236;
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
    frame.colors = channels == 1 ? cinfo->actual_number_of_colors : 0;
    frame.grey = channels == 1 ? cinfo->colormap[0] : nullptr;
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
            if (n == 0) break;  // cannot happen: both sources never suspend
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

int ReadJpegHeader(const JpegInput& input, JpegHeader* header) {
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    return ReadHeaderTrapped(&cinfo, &trap, input, header) ? 0 : trap.pub.msg_code;
}

int DecodeJpeg(const JpegInput& input, const JpegSink* sink) {
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    ScanGuard guard{};
    if (DecodeTrapped(&cinfo, &trap, &guard, input, sink)) return 0;
    return trap.sinkFailed ? kJpegSinkFailed : trap.pub.msg_code;
}

}  // namespace lf
