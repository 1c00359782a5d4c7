#pragma once
// Shared bits of the image tests: a temporary folder, file bytes, shell
// commands that make fixtures (cjpeg, djpeg, ImageMagick), decoded photos.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/image/bitmap.h"
#include "platform/image/picture.h"

namespace lf_test {

using Bytes = std::vector<unsigned char>;

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lf-image-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs a fixture command; the test fails when it does.
inline void Sh(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

// The message of the lf::Error that fn throws, or "(no error)".
template <class Fn>
std::string ErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const lf::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The file as the program shows it: loaded and decoded.
inline lf::Dib DecodeFile(const std::string& path) {
    lf::LoadedImage photo;
    photo.LoadFromFile(path);
    lf::Dib dib;
    photo.Decode(dib);
    return dib;
}

// Offset of the SOF marker's length field in a baseline or progressive file.
inline std::size_t FrameHeader(const Bytes& jpeg) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 2;
    ADD_FAILURE() << "no frame header";
    return 0;
}

// A photo past the pixel limit: both ways to its pixels refuse it before
// allocating, and leave no bitmap file at bmp.
inline void ExpectTooLarge(const lf::LoadedImage& photo, const std::string& bmp) {
    lf::Dib dib;
    EXPECT_EQ(ErrorOf([&] { photo.Decode(dib); }), "JPEG エラー #41");
    EXPECT_EQ(ErrorOf([&] { photo.SaveAsBitmap(bmp); }), "JPEG エラー #41");
    EXPECT_FALSE(std::filesystem::exists(bmp));
}

// A fixture whose photos are made once for the whole suite, in a folder of
// its own that SetUpTestSuite creates; Suite is the fixture itself, so each
// suite has its own folder.
template <class Suite>
class SuiteFolder : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string At(const std::string& name) { return *dir_ / name; }

    static inline TempDir* dir_ = nullptr;
};

}  // namespace lf_test
