#include "platform/image/jpeg_codec.h"

#include "platform/image/limits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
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
    bool cancelled;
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
    trap->cancelled = false;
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
    const std::atomic<bool>* cancel;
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
    if (guard->cancel && guard->cancel->load(std::memory_order_relaxed)) {
        ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(common->err);
        trap->cancelled = true;
        std::longjmp(trap->jump, 1);
    }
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

// At 1/8 a block of brightness shows its DC coefficient alone, so the AC
// scans of a progressive file (nearly all of its data) change nothing of it;
// subsampled colour, which libjpeg scales with a 2x2 transform, loses only
// detail finer than the reduction that follows keeps. This input passes on
// another one's bytes without those scans: every marker segment and each
// scan whose spectral selection starts at 0. Anything it does not parse, and
// a file that is not progressive, passes whole.
class DcScanFilter {
public:
    explicit DcScanFilter(const JpegInput& source) : source_(source), buf_(kCapacity) {}
    JpegInput Input() {
        JpegInput in;
        in.context = this;
        in.read = &DcScanFilter::Read;
        return in;
    }

private:
    // Room for the largest marker segment and a read after it.
    static constexpr std::size_t kCapacity = 192 * 1024;
    enum class State { Start, Markers, Entropy, Raw, Done };

    static std::size_t Read(void* c, unsigned char* into, std::size_t n) {
        return static_cast<DcScanFilter*>(c)->Produce(into, n);
    }
    // At least k bytes at pos_, reading more as needed; false at the end.
    bool Need(std::size_t k) {
        if (end_ - pos_ >= k) return true;
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        while (end_ < k && !eof_) {
            std::size_t got = 0;
            if (source_.read) {
                got = source_.read(source_.context, buf_.data() + end_, kCapacity - end_);
            } else if (source_.data) {
                got = std::min(kCapacity - end_, source_.size - memoryAt_);
                std::memcpy(buf_.data() + end_, source_.data + memoryAt_, got);
                memoryAt_ += got;
            }
            if (got == 0) eof_ = true;
            end_ += got;
        }
        return end_ - pos_ >= k;
    }
    std::size_t Produce(unsigned char* into, std::size_t n) {
        std::size_t o = 0;
        // Copies up to len of the bytes at pos_, as many as fit.
        auto emit = [&](std::size_t len) {
            const std::size_t k = std::min(len, n - o);
            std::memcpy(into + o, buf_.data() + pos_, k);
            o += k;
            pos_ += k;
            return k;
        };
        while (o < n) {
            if (copyLeft_ > 0) {
                if (!Need(1)) break;
                copyLeft_ -= emit(std::min(copyLeft_, end_ - pos_));
                continue;
            }
            if (state_ == State::Done) break;
            if (state_ == State::Raw) {
                if (!Need(1)) break;
                emit(end_ - pos_);
                continue;
            }
            if (state_ == State::Start) {
                const bool soi = Need(2) && buf_[pos_] == 0xFF && buf_[pos_ + 1] == 0xD8;
                state_ = soi ? State::Markers : State::Raw;
                if (soi) copyLeft_ = 2;
                continue;
            }
            if (state_ == State::Markers) {
                if (!Need(2) || buf_[pos_] != 0xFF) {
                    state_ = State::Raw;
                    continue;
                }
                const unsigned char m = buf_[pos_ + 1];
                if (m == 0xFF) {  // a fill byte
                    ++pos_;
                    continue;
                }
                if (m == 0xD9) {
                    copyLeft_ = 2;
                    state_ = State::Done;
                    continue;
                }
                if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                    copyLeft_ = 2;
                    continue;
                }
                if (!Need(4)) {
                    state_ = State::Raw;
                    continue;
                }
                const std::size_t length = (std::size_t(buf_[pos_ + 2]) << 8) | buf_[pos_ + 3];
                if (m == 0xC2 || m == 0xCA) progressive_ = true;
                if (m != 0xDA) {
                    copyLeft_ = 2 + length;
                    continue;
                }
                if (length < 3 || !Need(2 + length)) {
                    state_ = State::Raw;
                    continue;
                }
                const std::size_t components = buf_[pos_ + 4];
                const unsigned char spectralStart =
                    length >= 6 + 2 * components ? buf_[pos_ + 5 + 2 * components] : 0;
                keep_ = !(progressive_ && spectralStart != 0);
                if (keep_) copyLeft_ = 2 + length;
                else pos_ += 2 + length;
                state_ = State::Entropy;
                continue;
            }
            // The scan's data runs to the next marker that is neither a
            // stuffed zero nor a restart.
            if (!Need(1)) break;
            const unsigned char* b = buf_.data();
            const void* ff = std::memchr(b + pos_, 0xFF, end_ - pos_);
            const std::size_t at = ff ? std::size_t(static_cast<const unsigned char*>(ff) - b) : end_;
            if (at > pos_) {
                if (keep_) emit(at - pos_);
                else pos_ = at;
                continue;
            }
            if (!Need(2)) {
                if (keep_) copyLeft_ = 1;
                else ++pos_;
                continue;
            }
            const unsigned char next = buf_[pos_ + 1];
            const std::size_t part = next == 0 || (next >= 0xD0 && next <= 0xD7) ? 2
                                     : next == 0xFF                             ? 1
                                                                                : 0;
            if (part == 0) {
                state_ = State::Markers;
            } else if (keep_) {
                copyLeft_ = part;
            } else {
                pos_ += part;
            }
        }
        return o;
    }

    const JpegInput& source_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0, end_ = 0, memoryAt_ = 0, copyLeft_ = 0;
    bool eof_ = false, progressive_ = false, keep_ = true;
    State state_ = State::Start;
};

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
    guard->cancel = input.cancel;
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
    std::optional<DcScanFilter> dcOnly;
    JpegInput chosen = input;
    try {
        if (sink->scaleEighths == 1) chosen = dcOnly.emplace(input).Input();
        chosen.cancel = input.cancel;
    } catch (const std::bad_alloc&) {
        // Decoded whole instead.
    }
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    ScanGuard guard{};
    if (DecodeTrapped(&cinfo, &trap, &guard, chosen, sink)) return 0;
    return trap.cancelled ? kJpegCancelled : trap.sinkFailed ? kJpegSinkFailed : trap.pub.msg_code;
}

}  // namespace lf
