#include "platform/image/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "image_test_support.h"

namespace {

using lf::Dib;
using lf::DesktopPhoto;
using lf::MonitorFill;
using lf::ScreenRect;

// A 24-bit photo file whose pixel x, y is colour(x, y) as 0x00RRGGBB.
template <class Colour>
std::string PhotoFile(const lf_test::TempDir& dir, const std::string& name, int w, int h, Colour colour) {
    Dib d;
    lf::ResetPixels(d, w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = colour(x, y);
            unsigned char* p = d.Row(y) + 3 * x;
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    std::string path = dir / name;
    lf::WriteBitmapFile(d, path);
    return path;
}

std::uint32_t At(const Dib& d, int x, int y) {
    const unsigned char* p = d.Row(y) + 3 * x;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
int Green(const Dib& d, int x, int y) { return d.Row(y)[3 * x + 1]; }

// Every pixel of the rectangle is the colour, give or take the decoder's
// rounding.
::testing::AssertionResult Holds(const Dib& d, const ScreenRect& r, std::uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            std::uint32_t got = At(d, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((got >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 2)
                    return ::testing::AssertionFailure()
                           << std::hex << got << " at " << std::dec << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// Two monitors, the second left of the primary and smaller: each rectangle
// of the bitmap holds its own photo where Windows shows it, for both starts;
// the margins of a fit are the desktop colour; the file is the virtual
// screen's pixels and no more.
TEST(ComposeDesktop, EachMonitorItsOwnPhotoWhereWindowsShowsIt) {
    lf_test::TempDir dir;
    lf::LoadedImage red, blue;
    red.LoadFromFile(PhotoFile(dir, "red.bmp", 80, 60, [](int, int) { return 0xFF0000u; }));
    blue.LoadFromFile(PhotoFile(dir, "blue.bmp", 40, 40, [](int, int) { return 0x0000FFu; }));
    const std::vector<lf::MonitorArea> monitors = lf::InMonitorOrder(
        {{{0, 0, 64, 48}, true}, {{-32, 8, 0, 40}, false}});
    const std::uint32_t desktop = 0x336699;
    for (lf::TileStart start : {lf::TileStart::PrimaryTopLeft, lf::TileStart::VirtualTopLeft}) {
        SCOPED_TRACE(start == lf::TileStart::PrimaryTopLeft ? "primary start" : "virtual start");
        const lf::DesktopBitmap b = lf::BitmapFor(monitors, start);
        // Monitor order: the left one first.
        std::vector<DesktopPhoto> photos{{&blue, monitors[0].rect, MonitorFill::Fit},
                                         {&red, monitors[1].rect, MonitorFill::Fill}};
        const std::string out = dir / "desk.bmp";
        lf::ComposeDesktop(photos, b, desktop, out);
        EXPECT_EQ(lf_test::ReadBytes(out).size(), 54u + std::size_t((96 * 3 + 3) / 4 * 4) * 48);
        Dib d = lf_test::DecodeFile(out);
        ASSERT_EQ(d.width, 96);
        ASSERT_EQ(d.height, 48);
        const ScreenRect leftMonitor = lf::BitmapPieces(b, monitors[0].rect).at(0);
        const ScreenRect primary = lf::BitmapPieces(b, monitors[1].rect).at(0);
        EXPECT_TRUE(Holds(d, primary, 0xFF0000));
        // 40 x 40 fitted into 32 x 32: the whole monitor.
        EXPECT_TRUE(Holds(d, leftMonitor, 0x0000FF));
        // Above and below the left monitor: no monitor, the desktop colour.
        EXPECT_TRUE(Holds(d, {leftMonitor.left, 0, leftMonitor.right, 8}, desktop));
        EXPECT_TRUE(Holds(d, {leftMonitor.left, 40, leftMonitor.right, 48}, desktop));
    }
    // A fit with margins: the bars of the fit are the desktop colour, the
    // whole photo in the middle.
    const lf::DesktopBitmap one = lf::BitmapFor({{{0, 0, 64, 48}, true}}, lf::TileStart::PrimaryTopLeft);
    lf::ComposeDesktop({{&blue, {0, 0, 64, 48}, MonitorFill::Fit}}, one, desktop, dir / "fit.bmp");
    Dib fit = lf_test::DecodeFile(dir / "fit.bmp");
    EXPECT_TRUE(Holds(fit, {0, 0, 8, 48}, desktop));
    EXPECT_TRUE(Holds(fit, {8, 0, 56, 48}, 0x0000FF));
    EXPECT_TRUE(Holds(fit, {56, 0, 64, 48}, desktop));
}

// The whole photo over bars of itself: the bars are blurred (a hard edge of
// the photo comes out soft), darkened to about 60 %, have no seam at the
// photo's edge and no bands in a slow gradient.
TEST(ComposeDesktop, WholePhotoOverBlurredDarkerBars) {
    lf_test::TempDir dir;
    lf::LoadedImage halves, gradient;
    // Black left, white right; and a slow ramp from black to white.
    halves.LoadFromFile(PhotoFile(dir, "halves.bmp", 640, 480,
                                  [](int x, int) { return x < 320 ? 0u : 0xFFFFFFu; }));
    gradient.LoadFromFile(PhotoFile(dir, "ramp.bmp", 640, 480, [](int x, int) {
        return std::uint32_t(x * 255 / 639) * 0x010101u;
    }));
    const ScreenRect portrait{0, 0, 540, 960};
    const lf::DesktopBitmap b = lf::BitmapFor({{portrait, true}}, lf::TileStart::PrimaryTopLeft);
    // The photo 540 x 405, at rows 277 to 682; the bars above and below.
    lf::ComposeDesktop({{&halves, portrait, MonitorFill::Whole}}, b, 0, dir / "halves-desk.bmp");
    Dib d = lf_test::DecodeFile(dir / "halves-desk.bmp");
    EXPECT_EQ(Green(d, 10, 400), 0);
    EXPECT_EQ(Green(d, 530, 400), 255);
    int steepest = 0;
    for (int y : {20, 150, 276, 683, 900}) {
        for (int x = 1; x < 540; ++x) steepest = std::max(steepest, std::abs(Green(d, x, y) - Green(d, x - 1, y)));
        EXPECT_NEAR(Green(d, 530, y), 153, 6) << "white, darkened, at row " << y;
        EXPECT_LE(Green(d, 10, y), 3) << "black at row " << y;
    }
    EXPECT_LE(steepest, 6) << "the photo's hard edge is soft in the bars";
    // No seam: the bars run on to the photo's edge as they run elsewhere.
    for (int x : {40, 200, 270, 340, 500}) {
        SCOPED_TRACE(x);
        EXPECT_LE(std::abs(Green(d, x, 276) - Green(d, x, 266)), 3);
        EXPECT_LE(std::abs(Green(d, x, 683) - Green(d, x, 693)), 3);
    }

    lf::ComposeDesktop({{&gradient, portrait, MonitorFill::Whole}}, b, 0, dir / "ramp-desk.bmp");
    Dib g = lf_test::DecodeFile(dir / "ramp-desk.bmp");
    for (int y : {30, 200, 800}) {
        SCOPED_TRACE(y);
        int prevMean = -1, first = -1;
        std::vector<int> runs{1};
        for (int x = 1; x < 540; ++x) {
            const int step = Green(g, x, y) - Green(g, x - 1, y);
            EXPECT_LE(std::abs(step), 2) << "at " << x;
            if (step == 0) ++runs.back();
            else runs.push_back(1);
        }
        // Windows of 27 pixels, each brighter than the one before.
        for (int x0 = 0; x0 + 27 <= 540; x0 += 27) {
            int sum = 0;
            for (int x = x0; x < x0 + 27; ++x) sum += Green(g, x, y);
            EXPECT_GT(sum, prevMean) << "window at " << x0;
            if (first < 0) first = sum;
            prevMean = sum;
        }
        // A band: one level held for about as long as the ramp takes to
        // climb a level (1 / slope pixels), as plain rounding holds every
        // level; the dither breaks them up.
        const double slope = (prevMean - first) / 27.0 / (540 - 27);
        ASSERT_GT(slope, 0.05);
        const auto bands = std::count_if(runs.begin(), runs.end(),
                                         [&](int n) { return n >= std::max(4.0, 0.75 / slope); });
        EXPECT_LE(bands, 3) << "bands of one level; slope " << slope;
    }
}

}  // namespace
