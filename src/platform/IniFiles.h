#pragma once
// The settings file on the private-profile API.
#include <string>

#include "core/settings.h"

namespace lf {

class TIniFile : public IniStore {
public:
    explicit TIniFile(std::string path) : path_(std::move(path)) {}
    // Values of up to 2047 characters; a key present with an empty value
    // reads as empty, not as the default.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) override;
    // The whole value, however long (the program's own long values only).
    std::string ReadLongString(const std::string& section, const std::string& key);
    // Throws "%s に書き込めません" with the file's path when the write fails.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;

private:
    std::string path_;
};

}  // namespace lf
