#pragma once
// The window's opacity: blending on or off, and the constant alpha used while on.
#include <cstdint>

namespace lf {

struct Opacity {
    bool blend = false;
    std::uint8_t value = 255;
};

// 255 means opaque: blending goes off and the stored value is kept. Any other
// v turns blending on with its low 8 bits (256 is fully transparent).
Opacity ApplyOpacityRule(Opacity current, int v);

// The opacity on the 255 scale, as the settings file and the slider use it.
int CurrentOpacity(const Opacity& o);

}  // namespace lf
