#pragma once
// The pictures a fade draws: each of the client's size, 32-bit, with a DC
// to draw the photo and its caption into and bits to blend.
#include <cstdint>

#include "platform/win32.h"

namespace lf {

class ClientPicture {
public:
    ClientPicture() = default;
    ~ClientPicture();
    ClientPicture(const ClientPicture&) = delete;
    ClientPicture& operator=(const ClientPicture&) = delete;

    // A width x height picture filled with background; false when the system
    // refuses one (the fade is then left out).
    bool Make(int width, int height, HBRUSH background);
    HDC dc() const { return dc_.get(); }
    std::uint32_t* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    UniqueDc dc_;
    UniqueGdiObject bitmap_;
    HGDIOBJ old_ = nullptr;  // what the DC held before the bitmap
    std::uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};

// Milliseconds from a steady clock, for a fade's frames.
long long SteadyMs();

}  // namespace lf
