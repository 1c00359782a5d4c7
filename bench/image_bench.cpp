// One slideshow step's hot path on large photos, beside a floor made of plain
// libjpeg-turbo calls with the same settings:
//   Wallpaper/x   LoadFromFile + SaveAsBitmap
//   WallFloor/x   read, decode into a touched buffer, one write of the bitmap
//   Window/x      LoadFromFile + Decode + ScaleNearest to 1280 x 720
//   WinFloor/x    read, decode into a touched buffer
//   Djpeg/x       djpeg -dct float -bmp (process start included)
//   Convert/x     ImageMagick's convert to BMP (process start included)
//   Pillow/x      Pillow's Image.open(x).save(bmp), in one Python process that
//                 stays up, so interpreter start is not counted
//   Repaint       an unchanged repaint: the scaled picture is kept, so a paint
//                 copies 1920 x 1080 x 3 bytes; a memcpy of that is the proxy
// Photos: LUMIFRAME_BENCH_PHOTOS (paths separated by ':'), else photos that
// Debian's wallpaper and forensics sample packages install, and a copy of one
// upright 12 MP phone photo tagged as turned 90 degrees clockwise (Exif
// orientation 6), as a phone held upright writes it.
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

#include "platform/image/picture.h"
#include "platform/image/scale.h"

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
        lf::Photo photo;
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

void Window(benchmark::State& state, std::string path) {
    // The window keeps its pixel buffer from one photo to the next.
    lf::Dib full;
    for (auto _ : state) {
        lf::Photo photo;
        photo.LoadFromFile(path);
        lf::Dib shown;
        photo.Decode(full);
        lf::ScaleNearest(full, 1280, 720, shown);
        benchmark::DoNotOptimize(shown.bits.data());
    }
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

// A copy of the photo with an Exif block before its other markers that says
// "turned 90 degrees clockwise"; the copy's path.
std::string TurnedCopy(const std::string& path) {
    static const unsigned char kApp1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,  // APP1, length 34
        'I', 'I', 0x2A, 0, 8, 0, 0, 0,                     // TIFF header, IFD0 at 8
        1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,    // one entry: orientation 6
        0, 0, 0, 0};                                      // no next IFD
    std::vector<unsigned char> bytes = ReadAll(path);
    if (bytes.size() < 2) std::abort();
    bytes.insert(bytes.begin() + 2, std::begin(kApp1), std::end(kApp1));
    const std::string out =
        OutDir() + "/" + std::filesystem::path(path).stem().string() + "-turned6.jpg";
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

int main(int argc, char** argv) {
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
        benchmark::RegisterBenchmark(("WinFloor/" + name).c_str(), WinFloor, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Djpeg/" + name).c_str(), Djpeg, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Convert/" + name).c_str(), Convert, path)->UseRealTime();
        benchmark::RegisterBenchmark(("Pillow/" + name).c_str(), Pillow, path)->UseRealTime();
    }
    benchmark::RegisterBenchmark("Repaint/1920x1080", Repaint)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(OutDir());
    return 0;
}
