/*
 * Reads whole files into memory and writes files through a temporary that takes the target's name
 * on commit, once for Windows and once for POSIX. A ReplacingFile creates its temporary on
 * construction, is filled by Write or WriteAt, and ends with Commit. The open handle or descriptor
 * marks a file not yet committed: Commit gives it up first, and Discard, run by the destructor and
 * by move assignment, deletes the temporary only while it is still held.
 */
#include "platform/image/file_io.h"

#include "core/error.h"

#include <algorithm>
#include <limits>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lf {

namespace {

[[noreturn]] void RaiseCannotOpen(const std::string& path) {
    Raise(WithPath("ファイル %s は開けません", path));
}

[[noreturn]] void RaiseCannotCreate(const std::string& path) {
    Raise(WithPath("ファイル %s を作成できません", path));
}

[[noreturn]] void RaiseWriteError() { Raise("ストリームへの書き込みエラー"); }

// One system call moves at most this much, so 32-bit counts never overflow.
constexpr std::size_t kChunk = std::size_t(1) << 26;

}  // namespace

#ifdef _WIN32

bool CanOpenForRead(const std::string& path) {
    if (path.empty()) return false;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, as wanted.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseCannotOpen(path);
    // Closes the handle on every way out, including the raises below and a failed allocation of
    // the buffer.
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};

    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    // INVALID_FILE_SIZE is also the true low half of some sizes, such as 4 GiB less one byte, so
    // only the last error tells a failure from a size.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) RaiseCannotOpen(path);
    std::uint64_t size = (std::uint64_t(high) << 32) | low;
    // A 32-bit process cannot hold more than this in one block anyway.
    if (size > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max())) RaiseCannotOpen(path);

    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
        DWORD got = 0;
        if (!ReadFile(h, bytes.data() + done, want, &got, nullptr)) RaiseCannotOpen(path);
        if (got == 0) break;  // the file shrank meanwhile
        done += got;
    }
    // Drops the zero bytes left at the end when the file gave less than its size promised.
    bytes.resize(done);
    return bytes;
}

// CREATE_ALWAYS empties a temporary left by an earlier run. When this raises, no destructor runs,
// and there is no handle to close.
ReplacingFile::ReplacingFile(const std::string& path) : path_(path), tempPath_(path + ".tmp~") {
    HANDLE h = CreateFileA(tempPath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseCannotCreate(path_);
    handle_ = h;
}

void ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (!handle_) RaiseWriteError();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, n));
        // The handle was opened without FILE_FLAG_OVERLAPPED, so the call still waits for the
        // write and the structure only carries the position. It takes the offset in halves:
        // 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), p, want, &put, &at) || put == 0)
            RaiseWriteError();
        p += put;
        n -= put;
        offset += put;
    }
}

void ReplacingFile::Commit(Flush flush) {
    if (!handle_) RaiseCannotCreate(path_);
    HANDLE h = static_cast<HANDLE>(handle_);
    // Given up before anything can raise, so Discard cannot close the handle a second time. From
    // here on each failure path has to delete the temporary itself.
    handle_ = nullptr;
    bool flushed = flush == Flush::No || FlushFileBuffers(h) != 0;
    // Closed even when the flush failed; otherwise the handle would leak and the delete below
    // would be refused.
    bool closed = CloseHandle(h) != 0;
    if (!flushed || !closed) {
        DeleteFileA(tempPath_.c_str());
        RaiseWriteError();
    }
    // Must come after the close: the temporary was opened with no sharing, so it cannot be renamed
    // while the handle is open.
    if (!MoveFileExA(tempPath_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(tempPath_.c_str());
        RaiseCannotCreate(path_);
    }
    tempPath_.clear();
}

// Does nothing without a handle, so a committed or moved-from object leaves the disk alone.
void ReplacingFile::Discard() noexcept {
    if (handle_) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
        DeleteFileA(tempPath_.c_str());
    }
}

// Taking the handle out of other keeps its destructor from deleting the temporary that this object
// now owns.
ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path_(std::move(other.path_)),
      tempPath_(std::move(other.tempPath_)),
      position_(other.position_),
      handle_(std::exchange(other.handle_, nullptr)) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
    if (this != &other) {
        // Drops this object's own uncommitted temporary. It needs the old tempPath_, so it comes
        // before the moves.
        Discard();
        path_ = std::move(other.path_);
        tempPath_ = std::move(other.tempPath_);
        position_ = other.position_;
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

#else  // POSIX: the host build, for tests and benchmarks

// O_NONBLOCK keeps a FIFO from hanging the open; regular files read as usual.

bool CanOpenForRead(const std::string& path) {
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // A read-only open also succeeds on a folder or a FIFO, so the type is checked, on the open
    // descriptor rather than by a second look at the path.
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) RaiseCannotOpen(path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st;
    // Only a regular file has an st_size that can serve as the buffer's length.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) RaiseCannotOpen(path);
    if (std::uint64_t(st.st_size) > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
        RaiseCannotOpen(path);

    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done));
        if (got < 0) {
            // A signal interrupted the call before any byte was read, so the same read is tried
            // again.
            if (errno == EINTR) continue;
            RaiseCannotOpen(path);
        }
        if (got == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), tempPath_(path + ".tmp~") {
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) RaiseCannotCreate(path_);
}

void ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (fd_ < 0) RaiseWriteError();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        // pwrite takes its own offset and leaves the descriptor's alone, so calls in any order of
        // offsets do not disturb each other. A partial write goes round again with the rest.
        ssize_t put = ::pwrite(fd_, p, std::min(kChunk, n), static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) RaiseWriteError();
        p += put;
        n -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
}

void ReplacingFile::Commit(Flush flush) {
    if (fd_ < 0) RaiseCannotCreate(path_);
    // Given up first, as on Windows: the number may be reused once closed, and a second close
    // could hit another file.
    int fd = std::exchange(fd_, -1);
    bool flushed = flush == Flush::No || ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        ::unlink(tempPath_.c_str());
        RaiseWriteError();
    }
    // The temporary lies in the target's folder, so this is a rename within one directory, which
    // replaces an existing target in one step.
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        RaiseCannotCreate(path_);
    }
    tempPath_.clear();
}

void ReplacingFile::Discard() noexcept {
    // 0 is a valid descriptor, so -1 stands for closed.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tempPath_.c_str());
    }
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path_(std::move(other.path_)),
      tempPath_(std::move(other.tempPath_)),
      position_(other.position_),
      fd_(std::exchange(other.fd_, -1)) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        tempPath_ = std::move(other.tempPath_);
        position_ = other.position_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

#endif

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(const void* data, std::size_t n) {
    // The position moves only after WriteAt returns, so a raised error leaves it unchanged. After
    // Write of 10 bytes and WriteAt(0, p, 4), the next Write still starts at 10.
    WriteAt(position_, data, n);
    position_ += n;
}

// If Write raises, the destructor of file removes the temporary and the old target stays. Commit
// runs with its default, so the bytes are flushed first.
void WriteWholeFile(const std::string& path, const std::string& bytes) {
    ReplacingFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

}  // namespace lf
