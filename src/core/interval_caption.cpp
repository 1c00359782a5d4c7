#include "core/interval_caption.h"

#include "core/error.h"

namespace lf {

std::string IntervalCaption(int ms) {
    // C++ division truncates toward zero and % takes the sign of ms, which is
    // the rule; no division here can overflow, INT_MIN included.
    int s = ms / 1000;
    if (s == 0) return "現在は0.5秒間隔です";
    // Negative intervals land here too: they read as negative seconds.
    if (s < 60) return Format("現在は%d秒間隔です", s);
    int m = ms / 60000;
    int r = (ms % 60000) / 1000;
    if (r == 0) return Format("現在は%d分間隔です", m);
    return Format("現在は%d分%d秒間隔です", m, r);
}

}  // namespace lf
