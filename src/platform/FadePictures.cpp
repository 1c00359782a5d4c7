#include "platform/FadePictures.h"

namespace lf {

ClientPicture::~ClientPicture() {
    // The bitmap leaves the DC before either is deleted.
    if (dc_ && old_) SelectObject(dc_.get(), old_);
}

bool ClientPicture::Make(int width, int height, HBRUSH background) {
    if (width <= 0 || height <= 0) return false;
    UniqueDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    if (dc_ && old_) SelectObject(dc_.get(), old_);
    old_ = SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    RECT all{0, 0, width, height};
    FillRect(dc_.get(), &all, background);
    return true;
}

long long SteadyMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000 / frequency.QuadPart;
}

}  // namespace lf
