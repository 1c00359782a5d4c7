#include "platform/file_io.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "image_test_support.h"

namespace {

// The flushes and renames the file code makes, by file name, while on.
struct CallLog {
    bool on = false;
    std::vector<std::string> calls;
} g_calls;

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string NameOf(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? "?" : NameOf(std::string(target, std::size_t(n)));
}

}  // namespace

// The system's own calls, recorded on the way: the host build of the file
// code makes them in place of FlushFileBuffers and MoveFileEx.
extern "C" int fsync(int fd) {
    if (g_calls.on) g_calls.calls.push_back("flush " + NameOf(fd));
    return static_cast<int>(syscall(SYS_fsync, fd));
}
extern "C" int rename(const char* from, const char* to) noexcept {
    if (g_calls.on) g_calls.calls.push_back("replace " + NameOf(from) + " with " + NameOf(to));
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

using namespace lf_test;

// Readable: the path is not empty and names an existing file (not a folder)
// that opens for reading.
TEST(ImageFileIo, ProbeReadReadableOnlyForAFileThatOpens) {
    TempDir dir;
    WriteBytes(dir / "photo.jpg", Bytes{1, 2, 3});
    WriteBytes(dir / "empty.jpg", Bytes{});
    std::filesystem::create_directory(dir / "folder");
    const struct {
        std::string path;
        bool expected;
    } cases[] = {
        {"", false},
        {dir / "folder", false},
        {dir / "missing.jpg", false},
        {dir / "photo.jpg", true},
        {dir / "empty.jpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lf::ProbeRead(c.path) == lf::ReadAccess::Readable, c.expected);
    }
}

TEST(ImageFileIo, ProbeReadTellsAMissingFileFromAnUnreadableOne) {
    TempDir dir;
    WriteBytes(dir / "photo.jpg", Bytes{1, 2, 3});
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        lf::ReadAccess expected;
    } cases[] = {
        {"", lf::ReadAccess::Absent},
        {dir / "missing.jpg", lf::ReadAccess::Absent},
        {dir / "no-such-folder/x.jpg", lf::ReadAccess::Absent},
        {dir / "photo.jpg/x.jpg", lf::ReadAccess::Absent},
        {dir / "folder", lf::ReadAccess::Absent},
        {dir / std::string(300, 'n'), lf::ReadAccess::Absent},
        {dir / "photo.jpg", lf::ReadAccess::Readable},
        {dir / "fifo", lf::ReadAccess::Blocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lf::ProbeRead(c.path), c.expected);
    }
}

TEST(ImageFileIo, ReadWholeFileReadsAllOrNamesThePath) {
    TempDir dir;
    Bytes big(3 << 20);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    WriteBytes(dir / "big.bin", big);
    EXPECT_EQ(lf::ReadWholeFile(dir / "big.bin"), big);

    std::filesystem::create_directory(dir / "folder");
    for (const std::string& path : {dir / "missing.jpg", dir / "folder"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ErrorOf([&] { lf::ReadWholeFile(path); }),
                  lf::Format("ファイル %s は開けません", path.c_str()));
    }
}

TEST(ImageFileIo, CommitReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir / "list.csv";
    WriteBytes(path, Bytes(100, 'x'));
    {
        lf::ReplacingFile file(path);
        file.Write("abcdef", 6);
        file.WriteAt(1, "XY", 2);
        file.Write("gh", 2);
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{'a', 'X', 'Y', 'd', 'e', 'f', 'g', 'h'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    lf::WriteWholeFile(path, "");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(ImageFileIo, UncommittedFileLeavesTheOldOneWhole) {
    TempDir dir;
    const std::string path = dir / "LFWallpaper.bmp";
    const Bytes old(1000, 'o');
    WriteBytes(path, old);
    {
        lf::ReplacingFile file(path);
        file.Write("new", 3);
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The settings file's copy: written by name in between, it takes the file's
// place only on Commit, and never stays behind.
TEST(ImageFileIo, SideCopyReplacesOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir / "Lumiframe.ini";
    const Bytes old{'o', 'l', 'd'};
    for (bool commit : {false, true}) {
        WriteBytes(path, old);
        {
            lf::SideCopy copy(path);
            ASSERT_EQ(copy.Make("old"), lf::SideCopy::Made::Yes);
            EXPECT_EQ(copy.Path(), path + ".tmp~");
            EXPECT_EQ(ReadBytes(copy.Path()), old);
            WriteBytes(copy.Path(), Bytes{'n', 'e', 'w'});
            if (commit) {
                EXPECT_TRUE(copy.Commit());
            }
        }
        EXPECT_EQ(ReadBytes(path), commit ? (Bytes{'n', 'e', 'w'}) : old) << commit;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    lf::SideCopy gone(dir / "no-such-folder/Lumiframe.ini");
    EXPECT_EQ(gone.Make(""), lf::SideCopy::Made::Failed);
    EXPECT_FALSE(gone.Commit());
}

// What a writer wrote by name is on the disk before it takes the settings
// file's place; the list is flushed before it replaces the old one, the
// wallpaper's bitmap is not.
TEST(ImageFileIo, FilesReachTheDiskBeforeTheyReplace) {
    TempDir dir;
    WriteBytes(dir / "Lumiframe.ini", Bytes{'o', 'l', 'd'});
    g_calls = {true, {}};
    {
        lf::SideCopy copy(dir / "Lumiframe.ini");
        ASSERT_EQ(copy.Make("old"), lf::SideCopy::Made::Yes);
        WriteBytes(copy.Path(), Bytes{'n', 'e', 'w'});
        EXPECT_TRUE(copy.Commit());
    }
    lf::WriteWholeFile(dir / "Lumiframe.csv", "a.jpg\r\n");
    {
        lf::ReplacingFile wall(dir / "LFWallpaper.bmp");
        wall.Write("BM", 2);
        wall.Commit(lf::ReplacingFile::Flush::No);
    }
    g_calls.on = false;
    EXPECT_EQ(g_calls.calls, (std::vector<std::string>{
                                 "flush Lumiframe.ini.tmp~",
                                 "replace Lumiframe.ini.tmp~ with Lumiframe.ini",
                                 "flush Lumiframe.csv.tmp~",
                                 "replace Lumiframe.csv.tmp~ with Lumiframe.csv",
                                 "replace LFWallpaper.bmp.tmp~ with LFWallpaper.bmp",
                             }));
    EXPECT_EQ(ReadBytes(dir / "Lumiframe.ini"), (Bytes{'n', 'e', 'w'}));
}

TEST(ImageFileIo, ShortWriteIsAWriteErrorAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir / "list.csv";
    const Bytes old(10, 'o');
    WriteBytes(path, old);

    // A file size limit makes write() fall short, as a full disk would.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error = ErrorOf([&] { lf::WriteWholeFile(path, std::string(10000, 'n')); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(error, "ストリームへの書き込みエラー");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
}

TEST(ImageFileIo, CreateFailuresNameTheRealPath) {
    TempDir dir;
    // No such folder: the temporary cannot be created.
    const std::string inMissing = dir / "no-such-folder/list.csv";
    EXPECT_EQ(ErrorOf([&] { lf::WriteWholeFile(inMissing, "a"); }),
              lf::Format("ファイル %s を作成できません", inMissing.c_str()));

    // A folder in the file's place: the temporary is written but cannot
    // replace it, and it does not stay behind.
    const std::string blocked = dir / "LFWallpaper.bmp";
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked + "/inside");
    EXPECT_EQ(ErrorOf([&] { lf::WriteWholeFile(blocked, "a"); }),
              lf::Format("ファイル %s を作成できません", blocked.c_str()));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp~"));
}

// chattr +i on a folder: it takes no new entry, its files may still be
// written. Undone on every path, or the temporary folder could not go.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::filesystem::path& folder) : fd_(::open(folder.c_str(), O_RDONLY)) {
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            set_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFolder() {
        int flags = 0;
        if (set_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    bool set() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

TEST(ImageFileIo, FolderTakingNoNewFileIsWrittenInPlace) {
    TempDir dir;
    const std::string path = dir / "LFWallpaper.bmp";
    const std::string absent = dir / "Lumiframe.csv";
    WriteBytes(path, Bytes(100, 'o'));
    ImmutableFolder lock(dir.path());
    if (!lock.set()) GTEST_SKIP() << "chattr +i is refused here";

    EXPECT_TRUE(lf::CanWriteFile(path));
    EXPECT_FALSE(lf::CanWriteFile(absent));
    // Shorter than the old file: what lay past the new end goes.
    lf::WriteWholeFile(path, "new");
    EXPECT_EQ(ReadBytes(path), (Bytes{'n', 'e', 'w'}));
    {
        lf::ReplacingFile file(path);
        file.WriteAt(4, "5", 1);
        file.Write("1234", 4);
        file.Commit(lf::ReplacingFile::Flush::No);
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{'1', '2', '3', '4', '5'}));
    // An uncommitted in-place file is not deleted. Its first byte is still
    // the zero that stands there until the commit, so a reader knows the
    // write did not end: the new head, then the old tail.
    {
        lf::ReplacingFile file(path);
        file.Write("ab", 2);
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{0, 'b', '3', '4', '5'}));
    {
        lf::ReplacingFile file(path);
        file.Write("xy", 2);
        file.Write("z", 1);
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{'x', 'y', 'z'}));
    EXPECT_EQ(ErrorOf([&] { lf::WriteWholeFile(absent, "a"); }),
              lf::Format("ファイル %s を作成できません", absent.c_str()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ImageFileIo, MovedFileOwnsTheTemporary) {
    TempDir dir;
    const std::string path = dir / "a.bin";
    lf::ReplacingFile first(path);
    first.Write("12", 2);
    lf::ReplacingFile second(std::move(first));
    second.Write("34", 2);
    second.Commit();
    EXPECT_EQ(ReadBytes(path), (Bytes{'1', '2', '3', '4'}));
}

}  // namespace
