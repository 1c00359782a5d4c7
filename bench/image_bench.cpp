// One slideshow step's hot path on large photos, beside a floor made of plain
// libjpeg-turbo calls with the same settings:
//   Wallpaper/x   LoadFromFile + SaveAsBitmap
//   WallFloor/x   read, decode into a touched buffer, one write of the bitmap
//   Window/x      LoadFromFile + Decode + ScaleNearest to 1280 x 720
//   WinFloor/x    read, decode into a touched buffer
//   Djpeg/x       djpeg -dct float -bmp, for reference (process start included)
// Photos: LUMIFRAME_BENCH_PHOTOS (paths separated by ':'), else photos that
// Debian's wallpaper and forensics sample packages install.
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
#include <unistd.h>

#include <jpeglib.h>

#include "platform/image/picture.h"

namespace {

const char* const kDefaultPhotos[] = {
    "/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg",
    "/usr/share/backgrounds/Infinite-Sea_by_Aury88.jpg",
    "/usr/share/forensics-samples/original-files/pic2/IMG_20200608_111614.jpg",
    "/usr/share/forensics-samples/original-files/pic2/IMG_20191224_234846.jpg",
};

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
    for (auto _ : state) {
        lf::Photo photo;
        photo.LoadFromFile(path);
        lf::Dib full, shown;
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
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(OutDir());
    return 0;
}
