#pragma once
// The desktop's one bitmap: each monitor's photo at that monitor's size,
// placed as its rule says, over blurred bars or the desktop colour, written
// as one file over the virtual screen.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/desktop_layout.h"
#include "platform/file_io.h"
#include <string>

#include "platform/image/bitmap.h"
#include "platform/image/caption_stamp.h"
#include "platform/image/picture.h"

namespace lf {

struct DesktopPhoto {
    const LoadedImage* photo = nullptr;
    ScreenRect monitor{0, 0, 0, 0};  // in desktop coordinates
    MonitorFill fill = MonitorFill::Fill;
    // The date caption, drawn in the lower right of work (desktop
    // coordinates; the monitor where empty) when there are glyphs for it.
    std::string caption = {};
    ScreenRect work{0, 0, 0, 0};
};

// Writes bitmap.width x bitmap.height 24-bit pixels to path (as
// WriteWholeFile replaces a file), each monitor's rectangle holding its
// photo where BitmapPieces puts it; what no monitor covers, and the Fit
// and Center margins, are background (0x00RRGGBB); each caption over its
// monitor's picture, from glyphs. The pixels go with the call. Raises the photos' decode errors and kJpegImageTooBig past
// kMaxPixelBytes; cancel stops it between rows (DecodeCancelled).
void ComposeDesktop(const std::vector<DesktopPhoto>& photos, const DesktopBitmap& bitmap,
                    std::uint32_t background, const FilePath& path,
                    const std::atomic<bool>* cancel = nullptr, const CaptionGlyphs* glyphs = nullptr);

// The bars behind a fitted photo (pixels as shown, 24 or 8 bits), at the
// monitor's size: the part of it that covers the monitor's shape, reduced
// to BarsSize, three box passes of BarsRadius each way, darkened to 60 %
// and enlarged smoothly (bilinear, with an ordered dither below one level
// so that slow gradients show no bands). 24-bit.
void BlurredBars(const Dib& fitted, PixelSize monitor, Dib& out,
                 const std::atomic<bool>* cancel = nullptr);

}  // namespace lf
