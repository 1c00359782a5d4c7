#pragma once
// Whole-file reads and replace-on-commit writes. Paths are CP932 (ANSI)
// bytes; a path written to may be wide on Windows (FilePath).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/unique_handle.h"

namespace lf {

// An open file: a HANDLE on Windows, a descriptor on the host build.
struct FileTraits {
#ifdef _WIN32
    using Handle = void*;
    // INVALID_HANDLE_VALUE, which is what CreateFile fails with.
    static Handle Invalid() { return reinterpret_cast<Handle>(std::intptr_t(-1)); }
#else
    using Handle = int;
    static Handle Invalid() { return -1; }
#endif
    static void Close(Handle h);
};
using UniqueFile = UniqueHandle<FileTraits>;

// Opens an existing file for reading, sharing it with readers only (a path
// longer than MAX_PATH too); invalid when it does not open. Never throws.
FileTraits::Handle OpenForReading(const std::string& path);
// Reads up to n bytes; *got is 0 at the end. False on a read error.
bool ReadSome(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got);
// Reads up to n bytes at offset, as many as the file holds there (*got);
// moves ReadSome's position. False on a read error.
bool ReadAt(FileTraits::Handle h, std::uint64_t offset, void* into, std::size_t n, std::size_t* got);
// The file's size; false when it cannot be told.
bool FileSize(FileTraits::Handle h, std::uint64_t* size);

// Why a file does or does not open for reading. Absent: nothing could ever
// be read there (an empty path, no such file or folder, an invalid name, a
// folder). Blocked: the file may be there but cannot be read now (held by
// another program, access denied, a drive not ready or gone, a share out of
// reach), so it is not to be taken for a missing one. Never throws.
enum class ReadAccess { Readable, Absent, Blocked };
ReadAccess ProbeRead(const std::string& path);

// A path to write to. From CP932 text, or on Windows from a wide path (the
// user's profile folders may hold names outside the code page).
class FilePath {
public:
    FilePath(std::string text);
    FilePath(const char* text) : FilePath(std::string(text)) {}
#ifdef _WIN32
    explicit FilePath(std::wstring wide);
    const std::wstring& Wide() const { return wide_; }
#endif
    // The path as messages name it (lossy for a wide path the code page
    // cannot spell).
    const std::string& Text() const { return text_; }

private:
    std::string text_;
#ifdef _WIN32
    std::wstring wide_;
#endif
};

// True when a ReplacingFile on path would open: a new file may be made
// beside it, or the file is there and may be written. Leaves no trace.
bool CanWriteFile(const FilePath& path);

// Raises "ファイル %s は開けません" for path.
[[noreturn]] void RaiseCannotOpen(const std::string& path);

// Reads the whole file while denying others write access.
// Throws "ファイル %s は開けません" when it cannot be opened or read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);
// The same as a string of bytes (a long list is not copied once more).
std::string ReadWholeText(const std::string& path);

// A file written beside its target and moved over it only on Commit, so a
// failed write never leaves a half-written file in the target's place.
// Without Commit the destructor deletes the temporary and the old file stays.
// Where the folder takes no new file but the target itself may be written
// (a folder locked down to the files it holds), the target is written in
// place instead, exclusive while open, and cut to its new length on Commit;
// a failure then leaves it partly written, and beginning with a zero byte
// (the first byte is written last), which tells a reader so.
class ReplacingFile {
public:
    // Creates path + ".tmp~" in the same folder, exclusive while open, or
    // opens the existing target in place. Throws "ファイル %s を作成できません"
    // naming path.
    explicit ReplacingFile(const FilePath& path);
    ~ReplacingFile();
    ReplacingFile(ReplacingFile&& other) noexcept = default;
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
    void RawWriteAt(std::uint64_t offset, const void* data, std::size_t n);
#ifdef _WIN32
    using NativePath = std::wstring;
#else
    using NativePath = std::string;
#endif
    std::string path_;
    NativePath target_;
    NativePath tempPath_;  // empty when written in place or once moved over the target
    std::uint64_t position_ = 0;
    std::uint64_t end_ = 0;  // one past the last byte written
    bool inPlace_ = false;
    bool headHeld_ = false;  // in place: a zero stands at offset 0 until Commit
    unsigned char head_ = 0;
    UniqueFile file_;  // invalid once committed or discarded
};

// A copy of a file made beside it (path + ".tmp~") for a writer that goes by
// the file's name, as the private-profile API does. Commit moves it over the
// file once it is on the disk; without Commit it is deleted.
class SideCopy {
public:
    explicit SideCopy(const FilePath& path);
    ~SideCopy();
    SideCopy(const SideCopy&) = delete;
    SideCopy& operator=(const SideCopy&) = delete;

    // Makes the copy holding bytes. Locked: the folder takes no new file (its
    // files may still be written in place); Failed: a full disk, a gone
    // folder, anything else.
    enum class Made { Yes, Locked, Failed };
    Made Make(const std::string& bytes);
    // The copy's name, for the writer.
    const std::string& Path() const { return tempText_; }
    // Flushes the copy and moves it over the file; false (the copy deleted,
    // the file as it was) when either fails.
    bool Commit();

private:
#ifdef _WIN32
    using NativePath = std::wstring;
#else
    using NativePath = std::string;
#endif
    NativePath target_;
    NativePath temp_;
    std::string tempText_;
    bool made_ = false;  // a copy stands to be deleted
};

// The whole text as the file's bytes, through ReplacingFile (an empty text
// gives a 0-byte file).
void WriteWholeFile(const FilePath& path, const std::string& bytes);

}  // namespace lf
