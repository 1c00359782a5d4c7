#include "platform/file_io.h"

#include "core/error.h"

#include <algorithm>
#include <limits>
#include <utility>

#ifdef _WIN32
#include "platform/win32.h"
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

namespace {

std::wstring WideOf(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

std::string TextOf(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string text(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &text[0], n, nullptr,
                            nullptr);
    return text;
}

// The path as the wide calls open it. Past MAX_PATH the plain form fails, so
// such a path goes as the \\?\ form of its full path, which has no such limit.
std::wstring OpenablePath(const std::string& path) {
    std::wstring wide = WideOf(path);
    if (wide.size() < MAX_PATH || wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    if (n == 0 || n >= full.size()) return wide;
    full.resize(n);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// A path on a drive letter that names no volume now: an unplugged card
// reader or stick, whose photos come back with it.
bool DriveIsGone(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    std::string root = path.substr(0, 2) + "\\";
    return GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR;
}

}  // namespace

void FileTraits::Close(Handle h) { CloseHandle(h); }

FileTraits::Handle OpenForReading(const std::string& path) {
    return CreateFileW(OpenablePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool FileSize(FileTraits::Handle h, std::uint64_t* size) {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(h, &n)) return false;
    *size = static_cast<std::uint64_t>(n.QuadPart);
    return true;
}

bool ReadAt(FileTraits::Handle h, std::uint64_t offset, void* into, std::size_t n, std::size_t* got) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    *got = 0;
    if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return false;
    while (*got < n) {
        std::size_t part = 0;
        if (!ReadSome(h, static_cast<unsigned char*>(into) + *got, n - *got, &part)) return false;
        if (part == 0) break;
        *got += part;
    }
    return true;
}

bool ReadSome(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got) {
    DWORD read = 0;
    DWORD want = static_cast<DWORD>(std::min(kChunk, n));
    if (!ReadFile(h, into, want, &read, nullptr)) return false;
    *got = read;
    return true;
}

FilePath::FilePath(std::string text) : text_(std::move(text)), wide_(WideOf(text_)) {}
FilePath::FilePath(std::wstring wide) : text_(TextOf(wide)), wide_(std::move(wide)) {}


ReadAccess ProbeRead(const std::string& path) {
    if (path.empty()) return ReadAccess::Absent;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, as wanted.
    const std::wstring openable = OpenablePath(path);
    HANDLE h = CreateFileW(openable.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return ReadAccess::Readable;
    }
    switch (GetLastError()) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return ReadAccess::Absent;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return DriveIsGone(path) ? ReadAccess::Blocked : ReadAccess::Absent;
    case ERROR_ACCESS_DENIED: {
        // A folder opens so too; no file will ever be read under its name.
        DWORD attributes = GetFileAttributesW(openable.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return ReadAccess::Absent;
        return ReadAccess::Blocked;
    }
    default:
        // Sharing violations, drives not ready, shares out of reach, cloud
        // files that cannot be fetched: all of them pass.
        return ReadAccess::Blocked;
    }
}

namespace {

template <class Bytes>
Bytes ReadAll(const std::string& path) {
    UniqueFile file(OpenForReading(path));
    if (!file) RaiseCannotOpen(path);
    const HANDLE h = file.get();

    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) RaiseCannotOpen(path);
    std::uint64_t size = (std::uint64_t(high) << 32) | low;
    // A 32-bit process cannot hold more than this in one block anyway.
    if (size > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max())) RaiseCannotOpen(path);

    Bytes bytes(static_cast<std::size_t>(size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
        DWORD got = 0;
        if (!ReadFile(h, &bytes[0] + done, want, &got, nullptr)) RaiseCannotOpen(path);
        if (got == 0) break;  // the file shrank meanwhile
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

namespace {

std::wstring NativeOf(const FilePath& path) { return path.Wide(); }
std::wstring TemporaryOf(const std::wstring& target) { return target + L".tmp~"; }

HANDLE CreateTemporary(const std::wstring& temp) {
    return CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenInPlace(const std::wstring& target) {
    return CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool CanWriteFile(const FilePath& path) {
    std::wstring temp = TemporaryOf(path.Wide());
    HANDLE h = CreateTemporary(temp);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        DeleteFileW(temp.c_str());
        return true;
    }
    h = OpenInPlace(path.Wide());
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

void ReplacingFile::RawWriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (!file_) RaiseWriteError();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, n));
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD put = 0;
        if (!WriteFile(file_.get(), p, want, &put, &at) || put == 0)
            RaiseWriteError();
        p += put;
        n -= put;
        offset += put;
        end_ = std::max(end_, offset);
    }
}

bool ReplacingFile::WriteHead(void* h) {
    OVERLAPPED at = {};
    DWORD put = 0;
    return WriteFile(h, &head_, 1, &put, &at) && put == 1;
}

void ReplacingFile::Commit(Flush flush) {
    if (!file_) RaiseCannotCreate(path_);
    // Closed here, not by the owner: a failed close is a failed write.
    HANDLE h = file_.release();
    bool cut = true;
    if (inPlace_) {
        // Whatever of the old file lies past the new end goes.
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(end_);
        cut = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
        if (cut && headHeld_) {
            cut = (flush == Flush::No || FlushFileBuffers(h)) && WriteHead(h);
        }
    }
    bool flushed = flush == Flush::No || FlushFileBuffers(h) != 0;
    bool closed = CloseHandle(h) != 0;
    if (inPlace_) {
        if (!cut || !flushed || !closed) RaiseWriteError();
        return;
    }
    if (!flushed || !closed) {
        DeleteFileW(tempPath_.c_str());
        RaiseWriteError();
    }
    if (!MoveFileExW(tempPath_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(tempPath_.c_str());
        RaiseCannotCreate(path_);
    }
    tempPath_.clear();
}

void ReplacingFile::Discard() noexcept {
    if (file_) {
        file_.reset();
        if (!inPlace_) DeleteFileW(tempPath_.c_str());
    }
}

#else  // POSIX: the host build, for tests and benchmarks

// O_NONBLOCK keeps a FIFO from hanging the open; regular files read as usual.

void FileTraits::Close(Handle h) { ::close(h); }

FileTraits::Handle OpenForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool FileSize(FileTraits::Handle h, std::uint64_t* size) {
    struct stat st;
    if (::fstat(h, &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool ReadAt(FileTraits::Handle h, std::uint64_t offset, void* into, std::size_t n, std::size_t* got) {
    *got = 0;
    if (::lseek(h, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    while (*got < n) {
        std::size_t part = 0;
        if (!ReadSome(h, static_cast<unsigned char*>(into) + *got, n - *got, &part)) return false;
        if (part == 0) break;
        *got += part;
    }
    return true;
}

bool ReadSome(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got) {
    for (;;) {
        ssize_t r = ::read(h, into, std::min(kChunk, n));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        *got = static_cast<std::size_t>(r);
        return true;
    }
}

FilePath::FilePath(std::string text) : text_(std::move(text)) {}


ReadAccess ProbeRead(const std::string& path) {
    if (path.empty()) return ReadAccess::Absent;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        bool absent = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
        return absent ? ReadAccess::Absent : ReadAccess::Blocked;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok && S_ISREG(st.st_mode)) return ReadAccess::Readable;
    return ok && S_ISDIR(st.st_mode) ? ReadAccess::Absent : ReadAccess::Blocked;
}

namespace {

template <class Bytes>
Bytes ReadAll(const std::string& path) {
    UniqueFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) RaiseCannotOpen(path);
    const int fd = file.get();

    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) RaiseCannotOpen(path);
    if (std::uint64_t(st.st_size) > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
        RaiseCannotOpen(path);

    Bytes bytes(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::read(fd, &bytes[0] + done, std::min(kChunk, bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            RaiseCannotOpen(path);
        }
        if (got == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

namespace {

std::string NativeOf(const FilePath& path) { return path.Text(); }
std::string TemporaryOf(const std::string& target) { return target + ".tmp~"; }

int CreateTemporary(const std::string& temp) {
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int OpenInPlace(const std::string& target) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool CanWriteFile(const FilePath& path) {
    std::string temp = TemporaryOf(path.Text());
    int fd = CreateTemporary(temp);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return true;
    }
    fd = OpenInPlace(path.Text());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void ReplacingFile::RawWriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (!file_) RaiseWriteError();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        ssize_t put = ::pwrite(file_.get(), p, std::min(kChunk, n), static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) RaiseWriteError();
        p += put;
        n -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
        end_ = std::max(end_, offset);
    }
}

void ReplacingFile::Commit(Flush flush) {
    if (!file_) RaiseCannotCreate(path_);
    // Closed here, not by the owner: a failed close is a failed write.
    int fd = file_.release();
    // In place, whatever of the old file lies past the new end goes.
    bool cut = !inPlace_ || ::ftruncate(fd, static_cast<off_t>(end_)) == 0;
    if (cut && inPlace_ && headHeld_)
        cut = (flush == Flush::No || ::fsync(fd) == 0) && ::pwrite(fd, &head_, 1, 0) == 1;
    bool flushed = flush == Flush::No || ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (inPlace_) {
        if (!cut || !flushed || !closed) RaiseWriteError();
        return;
    }
    if (!flushed || !closed) {
        ::unlink(tempPath_.c_str());
        RaiseWriteError();
    }
    if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        RaiseCannotCreate(path_);
    }
    tempPath_.clear();
}

void ReplacingFile::Discard() noexcept {
    if (file_) {
        file_.reset();
        if (!inPlace_) ::unlink(tempPath_.c_str());
    }
}

#endif

ReplacingFile::ReplacingFile(const FilePath& path)
    : path_(path.Text()), target_(NativeOf(path)), tempPath_(TemporaryOf(target_)) {
    file_.reset(CreateTemporary(tempPath_));
    if (!file_) {
        file_.reset(OpenInPlace(target_));
        if (!file_) RaiseCannotCreate(path_);
        inPlace_ = true;
        tempPath_.clear();
    }
}

ReplacingFile::~ReplacingFile() { Discard(); }

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        tempPath_ = std::move(other.tempPath_);
        position_ = other.position_;
        end_ = other.end_;
        head_ = other.head_;
        headHeld_ = other.headHeld_;
        inPlace_ = other.inPlace_;
        file_ = std::move(other.file_);
    }
    return *this;
}

void ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (inPlace_ && offset == 0 && n > 0) {
        // In place, the first byte is written last: until then a zero byte
        // stands there, so a write cut off by a kill is known as one.
        const unsigned char* p = static_cast<const unsigned char*>(data);
        head_ = p[0];
        if (!headHeld_) {
            static const unsigned char zero = 0;
            RawWriteAt(0, &zero, 1);
            headHeld_ = true;
        }
        end_ = std::max<std::uint64_t>(end_, 1);
        if (n > 1) RawWriteAt(1, p + 1, n - 1);
        return;
    }
    RawWriteAt(offset, data, n);
}

void ReplacingFile::Write(const void* data, std::size_t n) {
    WriteAt(position_, data, n);
    position_ += n;
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    return ReadAll<std::vector<unsigned char>>(path);
}

std::string ReadWholeText(const std::string& path) { return ReadAll<std::string>(path); }

void WriteWholeFile(const FilePath& path, const std::string& bytes) {
    ReplacingFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

}  // namespace lf
