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

[[noreturn]] void RaiseCannotCreate(const std::string& path) {
    Raise(WithPath("ファイル %s を作成できません", path));
}

[[noreturn]] void RaiseWriteError() { Raise("ストリームへの書き込みエラー"); }

// One system call moves at most this much, so 32-bit counts never overflow.
constexpr std::size_t kChunk = std::size_t(1) << 26;

}  // namespace

// The few calls that differ between the systems. Everything that decides
// what a failure leaves on disk is written once, below them, so the host
// tests run the very steps the program runs.
namespace sys {

#ifdef _WIN32

using Native = std::wstring;

std::wstring OpenablePath(const std::string& path) { return ReachablePath(Widen(path)); }

// A path on a drive letter that names no volume now: an unplugged card
// reader or stick, whose photos come back with it.
bool DriveIsGone(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    std::string root = path.substr(0, 2) + "\\";
    return GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR;
}

Native NativeOf(const FilePath& path) { return path.Wide(); }
Native TemporaryOf(const Native& target) { return target + L".tmp~"; }

FileTraits::Handle OpenForReading(const std::string& path) {
    return CreateFileW(OpenablePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Exclusive while open; an old one is emptied.
FileTraits::Handle CreateTemporary(const Native& temp) {
    return CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The existing file, exclusive while open.
FileTraits::Handle OpenInPlace(const Native& target) {
    return CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Close(FileTraits::Handle h) { return CloseHandle(h) != 0; }

bool Size(FileTraits::Handle h, std::uint64_t* size) {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(h, &n)) return false;
    *size = static_cast<std::uint64_t>(n.QuadPart);
    return true;
}

bool Seek(FileTraits::Handle h, std::uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

bool Read(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got) {
    DWORD read = 0;
    if (!ReadFile(h, into, static_cast<DWORD>(n), &read, nullptr)) return false;
    *got = read;
    return true;
}

bool WriteAt(FileTraits::Handle h, std::uint64_t offset, const void* data, std::size_t n,
             std::size_t* put) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (!WriteFile(h, data, static_cast<DWORD>(n), &done, &at)) return false;
    *put = done;
    return true;
}

bool Truncate(FileTraits::Handle h, std::uint64_t size) { return Seek(h, size) && SetEndOfFile(h); }

bool Flush(FileTraits::Handle h) { return FlushFileBuffers(h) != 0; }

// Durable: the move itself has reached the disk on return.
bool Replace(const Native& from, const Native& to, bool durable) {
    DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

// The create failed as the folder refuses new files, not for want of room.
bool CreateWasRefused() { return GetLastError() == ERROR_ACCESS_DENIED; }

void Remove(const Native& path) { DeleteFileW(path.c_str()); }

#else  // POSIX: the host build, for tests and benchmarks

using Native = std::string;

Native NativeOf(const FilePath& path) { return path.Text(); }
Native TemporaryOf(const Native& target) { return target + ".tmp~"; }

// O_NONBLOCK keeps a FIFO from hanging the open; only a regular file passes.
int OpenRegular(const std::string& path, int mode) {
    int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileTraits::Handle OpenForReading(const std::string& path) { return OpenRegular(path, O_RDONLY); }

FileTraits::Handle CreateTemporary(const Native& temp) {
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

FileTraits::Handle OpenInPlace(const Native& target) { return OpenRegular(target, O_WRONLY); }

bool Close(FileTraits::Handle h) { return ::close(h) == 0; }

bool Size(FileTraits::Handle h, std::uint64_t* size) {
    struct stat st;
    if (::fstat(h, &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool Seek(FileTraits::Handle h, std::uint64_t offset) {
    return ::lseek(h, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool Read(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got) {
    for (;;) {
        ssize_t r = ::read(h, into, n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        *got = static_cast<std::size_t>(r);
        return true;
    }
}

bool WriteAt(FileTraits::Handle h, std::uint64_t offset, const void* data, std::size_t n,
             std::size_t* put) {
    for (;;) {
        ssize_t r = ::pwrite(h, data, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        *put = static_cast<std::size_t>(r);
        return true;
    }
}

bool Truncate(FileTraits::Handle h, std::uint64_t size) {
    return ::ftruncate(h, static_cast<off_t>(size)) == 0;
}

bool Flush(FileTraits::Handle h) { return ::fsync(h) == 0; }

bool Replace(const Native& from, const Native& to, bool /*durable*/) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateWasRefused() { return errno == EACCES || errno == EPERM; }

void Remove(const Native& path) { ::unlink(path.c_str()); }

#endif

}  // namespace sys

void FileTraits::Close(Handle h) { sys::Close(h); }

#ifdef _WIN32

FilePath::FilePath(std::string text) : text_(std::move(text)), wide_(Widen(text_)) {}
FilePath::FilePath(std::wstring wide) : text_(Narrow(wide)), wide_(std::move(wide)) {}

ReadAccess ProbeRead(const std::string& path) {
    if (path.empty()) return ReadAccess::Absent;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, as wanted.
    const std::wstring openable = sys::OpenablePath(path);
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
        return sys::DriveIsGone(path) ? ReadAccess::Blocked : ReadAccess::Absent;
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

#else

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

#endif

FileTraits::Handle OpenForReading(const std::string& path) { return sys::OpenForReading(path); }

bool FileSize(FileTraits::Handle h, std::uint64_t* size) { return sys::Size(h, size); }

bool ReadSome(FileTraits::Handle h, void* into, std::size_t n, std::size_t* got) {
    return sys::Read(h, into, std::min(kChunk, n), got);
}

bool ReadAt(FileTraits::Handle h, std::uint64_t offset, void* into, std::size_t n, std::size_t* got) {
    *got = 0;
    if (!sys::Seek(h, offset)) return false;
    while (*got < n) {
        std::size_t part = 0;
        if (!ReadSome(h, static_cast<unsigned char*>(into) + *got, n - *got, &part)) return false;
        if (part == 0) break;
        *got += part;
    }
    return true;
}

[[noreturn]] void RaiseCannotOpen(const std::string& path) {
    Raise(WithPath("ファイル %s は開けません", path));
}

namespace {

template <class Bytes>
Bytes ReadAll(const std::string& path) {
    UniqueFile file(OpenForReading(path));
    if (!file) RaiseCannotOpen(path);
    std::uint64_t size = 0;
    if (!FileSize(file.get(), &size)) RaiseCannotOpen(path);
    // A 32-bit process cannot hold more than this in one block anyway.
    if (size > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max())) RaiseCannotOpen(path);

    Bytes bytes(static_cast<std::size_t>(size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        if (!ReadSome(file.get(), &bytes[0] + done, bytes.size() - done, &got))
            RaiseCannotOpen(path);
        if (got == 0) break;  // the file shrank meanwhile
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

bool CanWriteFile(const FilePath& path) {
    const sys::Native target = sys::NativeOf(path);
    const sys::Native temp = sys::TemporaryOf(target);
    UniqueFile probe(sys::CreateTemporary(temp));
    if (probe) {
        probe.reset();
        sys::Remove(temp);
        return true;
    }
    return bool(UniqueFile(sys::OpenInPlace(target)));
}

namespace {

// All n bytes at offset, *end moved past each part written. False on an
// error or a write that takes nothing (a full disk).
bool WriteAllAt(FileTraits::Handle h, std::uint64_t offset, const void* data, std::size_t n,
                std::uint64_t* end) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        std::size_t put = 0;
        if (!sys::WriteAt(h, offset, p, std::min(kChunk, n), &put) || put == 0) return false;
        p += put;
        n -= put;
        offset += put;
        *end = std::max(*end, offset);
    }
    return true;
}

}  // namespace

void ReplacingFile::RawWriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    if (!file_ || !WriteAllAt(file_.get(), offset, data, n, &end_)) RaiseWriteError();
}

void ReplacingFile::Commit(Flush flush) {
    if (!file_) RaiseCannotCreate(path_);
    // Closed here, not by the owner: a failed close is a failed write.
    FileTraits::Handle h = file_.release();
    const bool flushing = flush == Flush::Yes;
    // In place, whatever of the old file lies past the new end goes, and the
    // first byte comes last, once the rest is on the disk.
    bool cut = !inPlace_ || sys::Truncate(h, end_);
    if (cut && inPlace_ && headHeld_) {
        std::size_t put = 0;
        cut = (!flushing || sys::Flush(h)) && sys::WriteAt(h, 0, &head_, 1, &put) && put == 1;
    }
    bool flushed = !flushing || sys::Flush(h);
    bool closed = sys::Close(h);
    if (inPlace_) {
        if (!cut || !flushed || !closed) RaiseWriteError();
        return;
    }
    if (!flushed || !closed) {
        sys::Remove(tempPath_);
        RaiseWriteError();
    }
    if (!sys::Replace(tempPath_, target_, false)) {
        sys::Remove(tempPath_);
        RaiseCannotCreate(path_);
    }
    tempPath_.clear();
}

void ReplacingFile::Discard() noexcept {
    if (file_) {
        file_.reset();
        if (!inPlace_) sys::Remove(tempPath_);
    }
}

SideCopy::SideCopy(const FilePath& path)
    : target_(sys::NativeOf(path)), temp_(sys::TemporaryOf(target_)),
      tempText_(path.Text() + ".tmp~") {}

SideCopy::~SideCopy() {
    if (made_) sys::Remove(temp_);
}

SideCopy::Made SideCopy::Make(const std::string& bytes) {
    UniqueFile file(sys::CreateTemporary(temp_));
    if (!file) return sys::CreateWasRefused() ? Made::Locked : Made::Failed;
    made_ = true;
    std::uint64_t end = 0;
    bool written = WriteAllAt(file.get(), 0, bytes.data(), bytes.size(), &end);
    return written && sys::Close(file.release()) ? Made::Yes : Made::Failed;
}

bool SideCopy::Commit() {
    if (!made_) return false;
    // The writer went by name; what it wrote reaches the disk through a handle
    // of our own.
    UniqueFile file(sys::OpenInPlace(temp_));
    bool flushed = file && sys::Flush(file.get()) && sys::Close(file.release());
    if (!flushed || !sys::Replace(temp_, target_, true)) return false;
    made_ = false;
    return true;
}

ReplacingFile::ReplacingFile(const FilePath& path)
    : path_(path.Text()), target_(sys::NativeOf(path)), tempPath_(sys::TemporaryOf(target_)) {
    file_.reset(sys::CreateTemporary(tempPath_));
    if (!file_) {
        file_.reset(sys::OpenInPlace(target_));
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
