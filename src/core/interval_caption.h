#pragma once
#include <string>

namespace lf {

// The options window's sentence for a slideshow interval of ms milliseconds:
// whole seconds below a minute (anything under one second reads 0.5 s), else
// minutes and seconds. Seconds are cut, not rounded.
std::string IntervalCaption(int ms);

}  // namespace lf
