#pragma once
// Whole-file reads and replace-on-commit writes. Paths are CP932 (ANSI) bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lf {

// True when the path is not empty and names an existing file (not a folder)
// that opens for reading, also while another program writes it. Never throws.
bool CanOpenForRead(const std::string& path);

// Reads the whole file while denying others write access.
// Throws "ファイル %s は開けません" when it cannot be opened or read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);

// A file written beside its target and moved over it only on Commit, so a
// failed write never leaves a half-written file in the target's place.
// Without Commit the destructor deletes the temporary and the old file stays.
class ReplacingFile {
public:
    // Creates path + ".tmp~" in the same folder, exclusive while open.
    // Throws "ファイル %s を作成できません" naming path.
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&& other) noexcept;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends at the current end of what Write has written.
    // A short write throws "ストリームへの書き込みエラー".
    void Write(const void* data, std::size_t n);
    // Writes at an absolute offset; does not move Write's position.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t n);
    // Flushes (unless told not to), closes and replaces the target. A file
    // rewritten at every slideshow step need not wait for the disk; the list
    // file, the user's own data, does.
    // Throws "ファイル %s を作成できません" when the target cannot be replaced.
    enum class Flush { Yes, No };
    void Commit(Flush flush = Flush::Yes);

    const std::string& Path() const { return path_; }

private:
    void Discard() noexcept;

    std::string path_;
    std::string tempPath_;
    std::uint64_t position_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;  // HANDLE; nullptr once closed
#else
    int fd_ = -1;
#endif
};

// The whole text as the file's bytes, through ReplacingFile (an empty text
// gives a 0-byte file).
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace lf
