#pragma once
// The Windows Imaging Component: the decoder of every photo that is neither
// JPEG nor a Windows bitmap (PNG, GIF, TIFF, JPEG XR, ICO, and whatever
// codecs the machine has: HEIF, WebP, AVIF...). Runs in the GUI thread's
// apartment (EnterComApartment).
#include <string>
#include <vector>

namespace lf {

// Makes WIC the system decoder of LoadedImage (see frame_decoder.h).
void UseWicDecoders();

// The extensions WIC's decoders name, one list a decoder (".png,.apng").
// Empty where WIC is not there.
std::vector<std::string> WicDecoderExtensions();

}  // namespace lf
