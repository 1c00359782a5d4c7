#pragma once
// The rules a slideshow step shows a photo by: the next entry in list order,
// the side the window keeps and its fit to a photo, the sizes the image
// control draws and cuts it at, and the tray tip.
#include <string>

#include "core/screen_geometry.h"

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

// The window fitted to a photo: the client size FitClient gives, the frame
// (window minus client) as it is, the top-left corner kept. A window that
// would then be wider or taller than the work area gets the largest client
// of the photo's proportions that fits in it with its frame. One whose right
// or bottom edge would then pass the area's, further than it did before,
// moves back, no further than the area's left or top edge. Throws as
// FitClient does.
struct WindowFit {
    ClientSize client;
    ScreenRect window;
};
WindowFit FitWindow(const std::string& sizePolicy, int photoWidth, int photoHeight,
                    const ScreenRect& window, ClientSize client, const ScreenRect& workArea);

struct DrawRect {
    int width;
    int height;
};

// Size at which the proportional image control draws a w x h photo into a
// cw x ch area, from its top-left corner.
DrawRect ProportionalDrawSize(int w, int h, int cw, int ch, bool stretch);

// The smallest size of a w x h photo's proportions that covers cw x ch.
DrawRect CoverSize(int w, int h, int cw, int ch);
// The size of the middle part of a w x h picture that has the proportions of
// cw x ch (at least 1 x 1): what fills cw x ch, the rest cut off.
DrawRect CoverCrop(int w, int h, int cw, int ch);

// szTip holds 63 bytes of text and a zero.
constexpr std::size_t kMaxTipBytes = 63;

// "Lumiframe【" + path + "】", cut to 63 bytes on a character boundary.
std::string TrayTipText(const std::string& path);

constexpr char kInitialTip[] = "Lumiframe";

}  // namespace lf
