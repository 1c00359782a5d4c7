#include "platform/IniFiles.h"

#include <tuple>
#include <vector>

#include "core/error.h"
#include "core/photo_list.h"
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

// The settings file's text as the private-profile API reads it, in each way
// it may: a file with a UTF-16 mark is Unicode to it; one with a UTF-8 mark is
// UTF-8 to Wine, and to Windows bytes in the code page whose first line
// begins with the mark.
std::vector<std::string> IniTextsAsRead(std::string bytes) {
    std::vector<std::string> texts;
    ListEncoding encoding = ListEncodingOf(bytes);
    if (encoding != ListEncoding::Ansi) {
        std::u16string units = DecodeUnicodeList(bytes, encoding);
        texts.push_back(Narrow(std::wstring(units.begin(), units.end()), CP_ACP));
    }
    if (encoding == ListEncoding::Ansi || encoding == ListEncoding::Utf8)
        texts.push_back(std::move(bytes));
    return texts;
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
        std::string bytes;
        try {
            bytes = ReadWholeText(file_);
        } catch (const std::exception&) {
            return false;
        }
        // Every value in one of the ways the file may be read.
        for (const std::string& text : IniTextsAsRead(std::move(bytes))) {
            bool all = true;
            for (const auto& [section, key, value] : written_)
                if (IniValueIn(text, section, key) != value) all = false;
            if (all) return true;
        }
        return false;
    }

private:
    std::string file_;
    std::string shown_;
    std::vector<std::tuple<std::string, std::string, std::string>> written_;
};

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
    SideCopy copy(path);
    SideCopy::Made made = copy.Make(old);
    if (made == SideCopy::Made::Locked) {
        // A folder locked down to the files it holds: the API's own way.
        RecordingIni ini(path, path);
        write(ini);
        if (!ini.AllOnDisk()) RaiseCannotWrite(path);
        return;
    }
    // A full disk or a gone folder: the old file is the best there is.
    if (made != SideCopy::Made::Yes) RaiseCannotWrite(path);

    RecordingIni ini(copy.Path(), path);
    write(ini);
    if (!ini.AllOnDisk() || !copy.Commit()) RaiseCannotWrite(path);
}

}  // namespace lf
