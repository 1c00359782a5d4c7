#pragma once
// A photo's Exif orientation: which way up its stored pixels are meant to be
// seen. 1 as stored, 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored
// top-bottom, 5 transposed, 6 turned 90 degrees clockwise, 7 transversed,
// 8 turned 90 degrees counter-clockwise.

namespace lf {

class Orientation {
public:
    static constexpr bool Known(int value) { return value >= 1 && value <= 8; }
    // From the tag's number; one the tag cannot hold shows the photo as stored.
    constexpr Orientation(int value) : value_(Known(value) ? value : 1) {}

    constexpr int Value() const { return value_; }
    constexpr bool IsUpright() const { return value_ == 1; }
    // Shown, the picture is as wide as the stored one is high (5 to 8).
    constexpr bool SwapsSides() const { return value_ >= 5; }

    // With the sides kept: stored row y is shown as row h-1-y; a row is
    // shown right to left.
    constexpr bool FlipsRows() const { return value_ == 3 || value_ == 4; }
    constexpr bool MirrorsRows() const { return value_ == 2 || value_ == 3; }
    // With the sides swapped: stored row y is shown as column y (else h-1-y);
    // stored column x is shown as row x (else w-1-x).
    constexpr bool RowToColumnFromLeft() const { return value_ == 5 || value_ == 8; }
    constexpr bool ColumnToRowFromTop() const { return value_ == 5 || value_ == 6; }

    // Either side may be the tag's number.
    friend constexpr bool operator==(Orientation a, Orientation b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(Orientation a, Orientation b) { return a.value_ != b.value_; }

private:
    int value_;
};

constexpr Orientation kOrientationUpright{1};

// Whether showing a photo of this orientation swaps its width and height.
constexpr bool OrientationSwapsSides(Orientation orientation) { return orientation.SwapsSides(); }

}  // namespace lf
