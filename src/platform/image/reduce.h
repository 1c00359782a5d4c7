#pragma once
// Smooth reduction of decoded pixels to the size they are shown: an
// area average (each output pixel the mean of the source area it covers, in
// the gamma-encoded values the file stores), with the photo's orientation
// applied as the rows are placed, so no turned copy of the source exists.
#include <cstdint>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/image/orientation.h"

namespace lf {

// Takes the source rows top-down, one at a time, as any decoder hands them
// out, and fills `out` with the reduced picture. Enlarging works too (each
// output pixel then covers part of one or two source pixels).
class BoxReducer {
public:
    // A srcWidth x srcHeight source as stored (3 bytes B,G,R, or 1 byte a
    // pixel: indices into palette, grey levels when the palette is empty),
    // shown turned by orientation at width x height (the sides as shown).
    // out becomes 8-bit with a 256-level grey palette when the source is
    // grey, 24-bit otherwise; its old buffer is freed before the new one
    // is made. Raises kJpegImageTooBig past kMaxPixelBytes.
    BoxReducer(int srcWidth, int srcHeight, int bytesPerPixel,
               const std::vector<std::uint32_t>& palette, Orientation orientation, int width, int height,
               Dib& out);

    // The next source row, top-down. Rows past srcHeight are ignored.
    void Push(const unsigned char* row);
    // How many source rows were taken.
    int RowsTaken() const { return nextRow_; }
    // Completes a source cut short (a damaged file): the missing rows count
    // as black, as a full decode leaves them.
    void Finish();

private:
    struct Taps {
        std::vector<int> first;              // per output pixel: first source index
        std::vector<int> count;              // how many
        std::vector<int> at;                 // where its weights start
        std::vector<std::uint32_t> weights;  // the overlaps, each output's summing to the source's extent
        int most = 0;                        // the largest count
    };
    static Taps MakeTaps(int from, int to);
    // n / d rounded down, for the n a column's sums reach, as one
    // multiplication by d's reciprocal.
    class Reciprocal {
    public:
        Reciprocal() = default;
        explicit Reciprocal(std::uint32_t d);
        std::uint32_t Of(std::uint32_t n) const {
            return static_cast<std::uint32_t>((std::uint64_t(n) * m_) >> 32) >> shift_;
        }

    private:
        std::uint32_t m_ = 0;
        int shift_ = 0;
    };
    void Horizontal(const unsigned char* row);
    template <bool kScaled>
    void Across(const unsigned char* src);
    template <class Sum>
    void Down(Sum* a, std::uint32_t wy, int done);

    Dib& out_;
    int srcWidth_, srcHeight_, inBytes_;
    int channels_;  // 3, or 1 for grey
    Orientation orientation_;
    int width_, height_;  // the output as stored, before the turn
    unsigned char lut_[256 * 3];
    bool paletted_;
    Taps across_, down_;
    bool scaledAcross_ = true;  // few pixels an output: weights in units of 2^-24, sums shifted
    bool wideDown_ = false;     // past 65,535 rows: 64-bit sums, divided
    Reciprocal downMean_;       // of 256 * srcHeight
    std::vector<unsigned char> expanded_;  // a paletted row as B,G,R or grey
    std::vector<std::uint16_t> row_;       // the current source row, reduced across (x256)
    std::vector<std::uint32_t> acc_[2];    // open output rows
    std::vector<std::uint64_t> wideAcc_[2];  // the same past 65,535 source rows
    // Finished output rows, placed together: turned a quarter, a row is a
    // column of out, and a band of them writes runs instead of lone pixels.
    std::vector<unsigned char> band_;
    int bandFirst_ = 0, bandCount_ = 0;
    void PlaceBand();
    int nextRow_ = 0;
    int nextOut_ = 0;  // the first output row not yet emitted
};

// The whole of a decoded Dib (as stored) reduced to width x height as shown.
void ReduceDib(const Dib& src, Orientation orientation, int width, int height, Dib& out);
// The middle of it with the proportions of width x height (CoverCrop), the
// rest cut off, reduced to width x height as shown: what fills that size.
void ReduceDibMiddle(const Dib& src, Orientation orientation, int width, int height, Dib& out);

}  // namespace lf
