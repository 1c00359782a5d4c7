#include "core/opacity.h"

namespace lf {

Opacity ApplyOpacityRule(Opacity current, int v) {
    if (v == 255) {
        current.blend = false;
    } else {
        current.blend = true;
        current.value = static_cast<std::uint8_t>(v & 255);
    }
    return current;
}

int CurrentOpacity(const Opacity& o) { return o.blend ? o.value : 255; }

}  // namespace lf
