#pragma once
// The settings file on the private-profile API.
#include <functional>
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
    std::string ReadLongString(const std::string& section, const std::string& key) override;
    // Throws "%s に書き込めません" with the file's path when the write fails.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;

private:
    std::string path_;
};

// Runs write against a copy of the settings file made beside it, and puts
// the copy in the file's place once it holds every value written and has
// reached the disk: a kill or a full disk meanwhile leaves the old file.
// Where the folder takes no new file the file is written in place, as the
// private-profile API does. Throws "%s に書き込めません" naming path when a
// value does not reach the file; the old file is then left as it was.
void WriteIniSafely(const std::string& path, const std::function<void(IniStore&)>& write);

}  // namespace lf
