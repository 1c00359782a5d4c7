#include "platform/IniFiles.h"

#include "core/error.h"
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

}  // namespace lf
