#include "platform/IniFiles.h"

#include <tuple>
#include <vector>

#include "core/error.h"
#include "platform/file_io.h"
#include "platform/win32.h"

namespace lf {

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) {
    char buffer[2048];
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer,
                                       sizeof buffer, path_.c_str());
    return std::string(buffer, n);
}

std::string TIniFile::ReadLongString(const std::string& section, const std::string& key) {
    // A value that fills the buffer may have been cut: read again with more room.
    std::string buffer(4096, '\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", &buffer[0],
                                           static_cast<DWORD>(buffer.size()), path_.c_str());
        if (n + 1 < buffer.size() || buffer.size() >= (1u << 26)) return buffer.substr(0, n);
        buffer.assign(buffer.size() * 4, '\0');
    }
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
        Raise(WithPath("%s に書き込めません", path_));
}

namespace {

[[noreturn]] void RaiseCannotWrite(const std::string& path) {
    Raise(WithPath("%s に書き込めません", path));
}

// Writes to another file than it names in its errors, and keeps what it wrote.
class RecordingIni : public IniStore {
public:
    RecordingIni(const std::string& file, const std::string& shownPath)
        : file_(file), shown_(shownPath) {}
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) override {
        return TIniFile(file_).ReadString(section, key, def);
    }
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override {
        if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file_.c_str()))
            RaiseCannotWrite(shown_);
        written_.emplace_back(section, key, value);
    }
    // Every value written is in the file on disk: the API may report
    // success for a file that a full disk cut short.
    bool AllOnDisk() const {
        // Hands its cache (if any) to the file before the file is read.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file_.c_str());
        std::string text;
        try {
            text = ReadWholeText(file_);
        } catch (const std::exception&) {
            return false;
        }
        for (const auto& [section, key, value] : written_)
            if (IniValueIn(text, section, key) != value) return false;
        return true;
    }

private:
    std::string file_;
    std::string shown_;
    std::vector<std::tuple<std::string, std::string, std::string>> written_;
};

bool WriteAll(HANDLE h, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

}  // namespace

void WriteIniSafely(const std::string& path, const std::function<void(IniStore&)>& write) {
    std::string old;
    ReadAccess access = ProbeRead(path);
    if (access == ReadAccess::Blocked) RaiseCannotWrite(path);
    if (access == ReadAccess::Readable) {
        try {
            old = ReadWholeText(path);
        } catch (const std::exception&) {
            RaiseCannotWrite(path);
        }
    }
    const std::string temp = path + ".tmp~";
    UniqueFile copy(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy) {
        // A full disk or a gone folder: the old file is the best there is.
        if (GetLastError() != ERROR_ACCESS_DENIED) RaiseCannotWrite(path);
        // A folder locked down to the files it holds: the API's own way.
        RecordingIni ini(path, path);
        write(ini);
        if (!ini.AllOnDisk()) RaiseCannotWrite(path);
        return;
    }
    struct Cleanup {
        const std::string& temp;
        bool armed = true;
        ~Cleanup() {
            if (armed) DeleteFileA(temp.c_str());
        }
    } cleanup{temp};
    bool copied = WriteAll(copy.get(), old);
    copy.reset();
    if (!copied) RaiseCannotWrite(path);

    RecordingIni ini(temp, path);
    write(ini);
    if (!ini.AllOnDisk()) RaiseCannotWrite(path);
    UniqueFile flush(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!flush || !FlushFileBuffers(flush.get())) RaiseCannotWrite(path);
    flush.reset();
    if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseCannotWrite(path);
    cleanup.armed = false;
}

}  // namespace lf
