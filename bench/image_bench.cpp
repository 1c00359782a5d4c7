// One slideshow step's hot path on large photos, beside a floor made of plain
// libjpeg-turbo calls with the same settings:
//   Wallpaper/x   LoadFromFile + SaveAsBitmap
//   WallFloor/x   read, decode into a touched buffer, one write of the bitmap
//   Window/x      LoadFromFile + DecodeToCover + ReduceDib to 1280 x 720 (fit)
//   WallFill/x    LoadFromFile + SaveAsBitmap at the size Fill needs on 1920 x 1080
// (--ratios adds the program's own bitmap over two 1920 x 1080 monitors)
//   WinFloor/x    read, decode into a touched buffer
//   Djpeg/x       djpeg -dct float -bmp (process start included)
//   Convert/x     ImageMagick's convert to BMP (process start included)
//   Pillow/x      Pillow's Image.open(x).save(bmp), in one Python process that
//                 stays up, so interpreter start is not counted
//   FadeFrame     one frame of a fade in a 1920 x 1080 client: the blend of
//                 the two client-sized pictures (the copy to the window is a
//                 Repaint's)
//   Repaint       an unchanged repaint: the scaled picture is kept, so a paint
//                 copies 1920 x 1080 x 3 bytes; a memcpy of that is the proxy
// Photos: LUMIFRAME_BENCH_PHOTOS (paths separated by ':'), else photos that
// Debian's wallpaper and forensics sample packages install, and a copy of one
// upright 12 MP phone photo tagged as turned 90 degrees clockwise (Exif
// orientation 6), as a phone held upright writes it.
//
// With --ratios it runs instead the comparisons the goals name, each pair in
// turn inside this one process (A B A B ...), and prints the min and median
// of the ratio B / A itself: medians taken minutes apart on a noisy machine
// flip a ratio between runs, pairs taken side by side do not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include "core/desktop_layout.h"
#include "core/slideshow.h"
#include "platform/image/blend.h"
#include "core/wallpaper_size.h"
#include "platform/image/compose.h"
#include "platform/image/exif.h"
#include "platform/image/picture.h"
#include "platform/image/reduce.h"
#include "support/scale_nearest.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

const char* const kDefaultPhotos[] = {
    "/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg",
    "/usr/share/backgrounds/Infinite-Sea_by_Aury88.jpg",
    "/usr/share/forensics-samples/original-files/pic2/IMG_20200608_111614.jpg",
    "/usr/share/forensics-samples/original-files/pic2/IMG_20191224_234846.jpg",
};

const char kTurnedSource[] = "/usr/share/forensics-samples/original-files/pic2/IMG_20200608_111614.jpg";

std::string OutDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lf-bench-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) std::abort();
        return pattern;
    }();
    return dir;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The floor decode: what any program using libjpeg-turbo has to spend.
struct PlainDecoder {
    std::vector<unsigned char> pixels;  // kept between runs, so already touched
    int width = 0, height = 0, channels = 0;
    std::size_t stride = 0;

    void Decode(const std::vector<unsigned char>& data) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data.data(), data.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.do_block_smoothing = TRUE;
        cinfo.dct_method = JDCT_FLOAT;
        if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
            cinfo.quantize_colors = TRUE;
            cinfo.desired_number_of_colors = 236;
        } else {
            cinfo.out_color_space = JCS_EXT_BGR;
        }
        jpeg_start_decompress(&cinfo);
        width = int(cinfo.output_width);
        height = int(cinfo.output_height);
        channels = cinfo.output_components;
        stride = (std::size_t(width) * channels + 3) / 4 * 4;
        pixels.resize(stride * height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + stride * (height - 1 - cinfo.output_scanline);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_abort_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
};

void WriteOnce(const std::string& path, const std::vector<unsigned char>& pixels, bool sync) {
    unsigned char header[54] = {'B', 'M'};
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, header, sizeof header) != sizeof header ||
        ::write(fd, pixels.data(), pixels.size()) != ssize_t(pixels.size()))
        std::abort();
    if (sync) ::fsync(fd);
    ::close(fd);
}

void Wallpaper(benchmark::State& state, std::string path) {
    const std::string out = OutDir() + "/LFWallpaper.bmp";
    for (auto _ : state) {
        lf::LoadedImage photo;
        photo.LoadFromFile(path);
        photo.SaveAsBitmap(out);
    }
}

void WallFloor(benchmark::State& state, std::string path, bool sync) {
    const std::string out = OutDir() + "/floor.bmp";
    PlainDecoder decoder;
    decoder.Decode(ReadAll(path));
    for (auto _ : state) {
        decoder.Decode(ReadAll(path));
        WriteOnce(out, decoder.pixels, sync);
    }
}

// The drawn size of a photo in a w x h client, as the window fits it.
lf::DrawRect Drawn(const lf::LoadedImage& photo, int w, int h) {
    return lf::ProportionalDrawSize(photo.Width(), photo.Height(), w, h, true);
}

// One window step as the program takes it now: decoded at the DCT scale that
// covers the drawn size, reduced by area average, turned on the way.
void WindowStep(const std::string& path, int w, int h) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    const lf::DrawRect d = Drawn(photo, w, h);
    lf::Dib decoded, shown;
    photo.DecodeToCover(d.width, d.height, decoded);
    lf::ReduceDib(decoded, photo.Orientation(), d.width, d.height, shown);
    benchmark::DoNotOptimize(shown.bits.data());
}

// The step as it was: the full size decoded and turned (into a buffer the
// window kept from one photo to the next), then every n-th pixel kept.
void WindowStepBefore(const std::string& path, int w, int h, lf::Dib& full) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    const lf::DrawRect d = Drawn(photo, w, h);
    lf::Dib shown;
    photo.Decode(full);
    lf::ScaleNearest(full, d.width, d.height, shown);
    benchmark::DoNotOptimize(shown.bits.data());
}

const std::vector<lf::PixelSize> kHdMonitor{{1920, 1080}};

// One wallpaper step now, for a placement on one 1920 x 1080 monitor.
void WallpaperStep(const std::string& path, lf::WallpaperPlacement placement,
                   const std::string& out) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    const lf::PixelSize size = lf::WallpaperSize(placement, {photo.Width(), photo.Height()},
                                                 kHdMonitor, {1920, 1080});
    photo.SaveAsBitmap(out, size.width, size.height);
}

// Two 1920 x 1080 monitors side by side, the left one primary.
const std::vector<lf::MonitorArea> kTwoHd{{{0, 0, 1920, 1080}, true}, {{1920, 0, 3840, 1080}, false}};

// The program's own bitmap over both monitors: a photo each (the same one
// twice when paths holds one), placed by fill.
void ComposedStep(const std::vector<std::string>& paths, lf::MonitorFill fill, const std::string& out) {
    std::vector<lf::LoadedImage> photos(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) photos[i].LoadFromFile(paths[i]);
    std::vector<lf::DesktopPhoto> placed;
    for (std::size_t i = 0; i < kTwoHd.size(); ++i)
        placed.push_back({&photos[std::min(i, photos.size() - 1)], kTwoHd[i].rect, fill});
    lf::ComposeDesktop(placed, lf::BitmapFor(kTwoHd, lf::TileStart::VirtualTopLeft), 0, out);
}

// Today's Fill step on the same two monitors: one picture, placed by Windows.
void SystemFillOnTwo(const std::string& path, const std::string& out) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    const lf::PixelSize size = lf::WallpaperSize(lf::WallpaperPlacement::Fill, {photo.Width(), photo.Height()},
                                                 {{1920, 1080}, {1920, 1080}}, {3840, 1080});
    photo.SaveAsBitmap(out, size.width, size.height);
}

// The photo written at w x h as shown.
void WallpaperAt(const std::string& path, int w, int h, const std::string& out) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    photo.SaveAsBitmap(out, w, h);
}

// The step as it was: the full size, a turned photo decoded whole and turned first.
void WallpaperStepBefore(const std::string& path, const std::string& out) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    if (photo.Orientation() == lf::kOrientationUpright) {
        photo.SaveAsBitmap(out);
        return;
    }
    lf::Dib dib;
    photo.Decode(dib);
    lf::WriteBitmapFile(dib, out);
}

void Window(benchmark::State& state, std::string path) {
    for (auto _ : state) WindowStep(path, 1280, 720);
}

void WallFill(benchmark::State& state, std::string path) {
    const std::string out = OutDir() + "/LFWallpaper.bmp";
    for (auto _ : state) WallpaperStep(path, lf::WallpaperPlacement::Fill, out);
}

void WinFloor(benchmark::State& state, std::string path) {
    PlainDecoder decoder;
    decoder.Decode(ReadAll(path));
    for (auto _ : state) {
        decoder.Decode(ReadAll(path));
        benchmark::DoNotOptimize(decoder.pixels.data());
    }
}

void Djpeg(benchmark::State& state, std::string path) {
    const std::string command =
        "djpeg -dct float -bmp -outfile '" + OutDir() + "/djpeg.bmp' '" + path + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("djpeg failed");
}

void Convert(benchmark::State& state, std::string path) {
    const std::string command = "/usr/bin/convert '" + path + "' '" + OutDir() + "/convert.bmp'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
}

// One Python process for all runs: a line with a path in, a line out when saved.
class PillowWorker {
public:
    PillowWorker() {
        const char* python = std::getenv("LUMIFRAME_BENCH_PYTHON");
        if (!python) python = "/usr/bin/python3";
        static const char kScript[] =
            "import sys\n"
            "from PIL import Image\n"
            "out = sys.argv[1]\n"
            "for line in sys.stdin:\n"
            "    Image.open(line.rstrip('\\n')).save(out)\n"
            "    sys.stdout.write('ok\\n'); sys.stdout.flush()\n";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        const std::string target = OutDir() + "/pillow.bmp";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(python, python, "-c", kScript, target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~PillowWorker() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Save(const std::string& path) {
        char reply[16];
        return to_ && from_ && std::fprintf(to_, "%s\n", path.c_str()) > 0 && std::fflush(to_) == 0 &&
               std::fgets(reply, sizeof reply, from_) && std::strcmp(reply, "ok\n") == 0;
    }

private:
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

void Pillow(benchmark::State& state, std::string path) {
    static PillowWorker worker;
    if (!worker.Save(path)) {  // also warms the worker's caches
        state.SkipWithError("Pillow failed (is python3-pil installed?)");
        return;
    }
    for (auto _ : state)
        if (!worker.Save(path)) state.SkipWithError("Pillow failed");
}

void Repaint(benchmark::State& state) {
    std::vector<unsigned char> shown(1920 * 1080 * 3, 1), screen(shown.size());
    for (auto _ : state) {
        std::memcpy(screen.data(), shown.data(), shown.size());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}

void FadeFrame(benchmark::State& state) {
    const std::size_t n = 1920 * 1080;
    std::vector<std::uint32_t> from(n), to(n), frame(n);
    for (std::size_t i = 0; i < n; ++i) {
        from[i] = std::uint32_t(i * 2654435761u);
        to[i] = std::uint32_t(i * 40503u);
    }
    int weight = 0;
    for (auto _ : state) {
        lf::BlendPixels(from.data(), to.data(), frame.data(), n, weight);
        weight = (weight + 15) % 256;
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

// A copy of the photo with an Exif block before its other markers that says
// "turned 90 degrees clockwise"; the copy's path.
std::string TurnedCopy(const std::string& path, int orientation = 6) {
    unsigned char kApp1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,  // APP1, length 34
        'I', 'I', 0x2A, 0, 8, 0, 0, 0,                     // TIFF header, IFD0 at 8
        1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,    // one entry: the orientation
        0, 0, 0, 0};                                      // no next IFD
    kApp1[28] = static_cast<unsigned char>(orientation);
    std::vector<unsigned char> bytes = ReadAll(path);
    if (bytes.size() < 2) std::abort();
    bytes.insert(bytes.begin() + 2, std::begin(kApp1), std::end(kApp1));
    const std::string out =
        OutDir() + "/" + std::filesystem::path(path).stem().string() + "-turned" +
        std::to_string(orientation) + ".jpg";
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out;
}

std::vector<std::string> Photos() {
    std::vector<std::string> photos;
    if (const char* list = std::getenv("LUMIFRAME_BENCH_PHOTOS")) {
        std::string all = list;
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) photos.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    } else {
        for (const char* p : kDefaultPhotos)
            if (std::filesystem::exists(p)) photos.push_back(p);
        if (std::filesystem::exists(kTurnedSource)) photos.push_back(TurnedCopy(kTurnedSource));
    }
    return photos;
}

}  // namespace

// ---- Round-robin ratios ----

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Timed(const std::function<void()>& fn) {
    const double start = CpuMs();
    fn();
    return CpuMs() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Goal {
    std::string name;
    double limit;
    std::function<void()> a, b;  // the ratio is b / a
};

int RunRatios() {
    const int rounds = std::getenv("ROUNDS") ? std::atoi(std::getenv("ROUNDS")) : 11;
    const std::string big = kDefaultPhotos[0], progressive = kDefaultPhotos[1];
    const std::string phone = kTurnedSource;
    for (const std::string& p : {big, progressive, phone})
        if (!std::filesystem::exists(p)) {
            std::fprintf(stderr, "missing %s: run scripts/bench\n", p.c_str());
            return 1;
        }
    const std::string out = OutDir() + "/LFWallpaper.bmp";
    static lf::Dib kept;  // the old window's buffer, kept between steps
    std::vector<Goal> goals;
    goals.push_back({"window 20.4 MP at 300x200: now / before", 0.25,
                     [=] { WindowStepBefore(big, 300, 200, kept); }, [=] { WindowStep(big, 300, 200); }});
    goals.push_back({"window 16.8 MP progressive at 300x200: now / before", 0.5,
                     [=] { WindowStepBefore(progressive, 300, 200, kept); },
                     [=] { WindowStep(progressive, 300, 200); }});
    goals.push_back({"wallpaper 12 MP, Fill on 1920x1080: now / before", 0.4,
                     [=] { WallpaperStepBefore(phone, out); },
                     [=] { WallpaperStep(phone, lf::WallpaperPlacement::Fill, out); }});
    const std::string second = kDefaultPhotos[3];
    if (std::filesystem::exists(second)) {
        goals.push_back({"whole, 12 MP a monitor on 2x 1920x1080 / Fill, same photos", 1.3,
                         [=] { ComposedStep({phone, second}, lf::MonitorFill::Fill, out); },
                         [=] { ComposedStep({phone, second}, lf::MonitorFill::Whole, out); }});
    }
    // Beside it: Windows places one picture of a monitor's size on both.
    goals.push_back({"  beside: whole, one photo on both / Windows' Fill of it", 0,
                     [=] { SystemFillOnTwo(phone, out); },
                     [=] { ComposedStep({phone}, lf::MonitorFill::Whole, out); }});
    for (int o = 2; o <= 8; ++o) {
        const std::string turned = TurnedCopy(phone, o);
        const std::string tag = " orientation " + std::to_string(o) + " / upright";
        goals.push_back({"window 12 MP at 300x200," + tag, 1.15, [=] { WindowStep(phone, 300, 200); },
                         [=] { WindowStep(turned, 300, 200); }});
        // Fill makes a portrait photo larger than a landscape one: the upright
        // photo is written at the turned one's size with its sides swapped, so
        // both reduce the same number of pixels.
        const bool swap = lf::OrientationSwapsSides(o);
        const lf::PixelSize fill = lf::WallpaperSize(
            lf::WallpaperPlacement::Fill, swap ? lf::PixelSize{3000, 4000} : lf::PixelSize{4000, 3000},
            kHdMonitor, {1920, 1080});
        const int uw = swap ? fill.height : fill.width, uh = swap ? fill.width : fill.height;
        goals.push_back({"wallpaper 12 MP Fill (reduced)," + tag, 1.15,
                         [=] { WallpaperAt(phone, uw, uh, out); },
                         [=] { WallpaperAt(turned, fill.width, fill.height, out); }});
        goals.push_back({"wallpaper 12 MP Center (full size)," + tag, 1.3,
                         [=] { WallpaperStep(phone, lf::WallpaperPlacement::Center, out); },
                         [=] { WallpaperStep(turned, lf::WallpaperPlacement::Center, out); }});
        if (o == 6)
            goals.push_back({"  before: wallpaper full size," + tag, 0,
                             [=] { WallpaperStepBefore(phone, out); },
                             [=] { WallpaperStepBefore(turned, out); }});
    }
    std::printf("CPU time of the process, %d rounds of A B in turn; ratio = B / A per round\n", rounds);
    std::printf("%-58s %8s %8s %6s %6s %6s  %s\n", "goal", "A ms", "B ms", "min", "median", "limit",
                "");
    const char* only = std::getenv("ONLY");
    for (Goal& g : goals) {
        if (only && g.name.find(only) == std::string::npos) continue;
        g.a();  // warm the caches and the page cache of both
        g.b();
        std::vector<double> ta, tb, ratio;
        for (int i = 0; i < rounds; ++i) {
            ta.push_back(Timed(g.a));
            tb.push_back(Timed(g.b));
            ratio.push_back(tb.back() / ta.back());
        }
        const double med = Median(ratio);
        const char* verdict = g.limit <= 0 ? "" : med <= g.limit ? "met" : "MISSED";
        std::printf("%-58s %8.1f %8.1f %6.2f %6.2f %6.2f  %s\n", g.name.c_str(), Median(ta), Median(tb),
                    *std::min_element(ratio.begin(), ratio.end()), med, g.limit, verdict);
        std::fflush(stdout);
    }
    // What one Fill step writes against the full size, and a day of steps at 10 s.
    WallpaperStepBefore(phone, out);
    const double before = double(std::filesystem::file_size(out));
    WallpaperStep(phone, lf::WallpaperPlacement::Fill, out);
    const double now = double(std::filesystem::file_size(out));
    std::printf("bytes written a step, 12 MP, Fill on 1920x1080: %.1f MB (before %.1f MB); a day at 10 s: "
                "%.0f GB (before %.0f GB)\n",
                now / 1e6, before / 1e6, now * 8640 / 1e9, before * 8640 / 1e9);
    // The program's own bitmap: the virtual screen's pixels and the header.
    ComposedStep({phone}, lf::MonitorFill::Whole, out);
    const std::uintmax_t composed = std::filesystem::file_size(out);
    std::printf("bytes written a step, whole on 2x 1920x1080: %ju (3840 x 1080 x 3 + 54 = %d)\n",
                composed, 3840 * 1080 * 3 + 54);
    std::vector<unsigned char> shown(300 * 200 * 3, 1), screen(shown.size());
    std::vector<double> paint;
    for (int i = 0; i < 101; ++i)
        paint.push_back(Timed([&] {
            std::memcpy(screen.data(), shown.data(), shown.size());
            benchmark::DoNotOptimize(screen.data());
        }));
    std::printf("unchanged repaint at 300x200 (a copy of the kept reduced picture): %.4f ms\n",
                Median(paint));
    std::filesystem::remove_all(OutDir());
    return 0;
}

// --shown PHOTO W H OUT.bmp [--dropped]: writes what the window draws of the
// photo fitted into a W x H client (the same code as the program's), or with
// --dropped what it drew before, every n-th pixel kept. scripts/quality-crops
// makes the README's before/after pictures with it.
int WriteShown(int argc, char** argv) {
    if (argc < 6) return 2;
    lf::LoadedImage photo;
    photo.LoadFromFile(argv[2]);
    const lf::DrawRect d = Drawn(photo, std::atoi(argv[3]), std::atoi(argv[4]));
    lf::Dib shown;
    if (argc > 6 && std::strcmp(argv[6], "--dropped") == 0) {
        lf::Dib full;
        photo.Decode(full);
        lf::ScaleNearest(full, d.width, d.height, shown);
    } else {
        photo.DecodeAtSize(d.width, d.height, shown);
    }
    lf::WriteBitmapFile(shown, argv[5]);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--shown") == 0) return WriteShown(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--ratios") == 0) return RunRatios();
    std::vector<std::string> photos = Photos();
    if (photos.empty()) {
        std::fprintf(stderr, "no photos: set LUMIFRAME_BENCH_PHOTOS or run scripts/bench\n");
        return 1;
    }
    for (const std::string& path : photos) {
        const std::string name = std::filesystem::path(path).stem().string();
        benchmark::RegisterBenchmark(("Wallpaper/" + name).c_str(), Wallpaper, path)->UseRealTime();
        benchmark::RegisterBenchmark(("WallFloor/" + name).c_str(), WallFloor, path, false)->UseRealTime();
        benchmark::RegisterBenchmark(("WallFloorSync/" + name).c_str(), WallFloor, path, true)->UseRealTime();
        benchmark::RegisterBenchmark(("Window/" + name).c_str(), Window, path)->UseRealTime();
        benchmark::RegisterBenchmark(("WallFill/" + name).c_str(), WallFill, path)->UseRealTime();
        benchmark::RegisterBenchmark(("WinFloor/" + name).c_str(), WinFloor, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Djpeg/" + name).c_str(), Djpeg, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Convert/" + name).c_str(), Convert, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Pillow/" + name).c_str(), Pillow, path)->UseRealTime();
    }
    benchmark::RegisterBenchmark("FadeFrame/1920x1080", FadeFrame)->UseRealTime();
    benchmark::RegisterBenchmark("Repaint/1920x1080", Repaint)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(OutDir());
    return 0;
}
