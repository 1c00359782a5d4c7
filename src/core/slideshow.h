#pragma once
// Decisions of one slideshow step: which entry comes next, how the window is
// fitted to a photo, how the image control scales it, and the tray tip.
#include <string>

namespace lf {

// Next index for a list of count > 0 entries; an index at or past the last
// entry wraps to 0, a negative one moves up by one.
int AdvanceIndex(int current, int count);

struct ClientSize {
    int width;
    int height;
};

// The side the window keeps when it is fitted to a photo, as the settings
// file stores it: the height for "tate" (exact bytes), the width for "yoko"
// and for any other text.
inline constexpr char kKeepHeight[] = "tate";
inline constexpr char kKeepWidth[] = "yoko";
bool KeepsHeight(const std::string& sizePolicy);

// The fitted client size, keeping the side the policy names. Throws
// lf::Error("ゼロによる除算") when the divisor is 0.
ClientSize FitClient(const std::string& sizePolicy, int photoWidth, int photoHeight,
                     ClientSize client);

struct DrawRect {
    int width;
    int height;
};

// Size at which the proportional image control draws a w x h photo into a
// cw x ch area, from its top-left corner.
DrawRect ProportionalDrawSize(int w, int h, int cw, int ch, bool stretch);

// szTip holds 63 bytes of text and a zero.
constexpr std::size_t kMaxTipBytes = 63;

// "Lumiframe【" + path + "】", cut to 63 bytes on a character boundary.
std::string TrayTipText(const std::string& path);

constexpr char kInitialTip[] = "Lumiframe";

}  // namespace lf
