#include "core/text.h"

#include <utility>

namespace lf {

Text::Text(std::string program) {
    if (!program.empty()) parts_.push_back({std::move(program), Page::Program});
}

Text Text::System(std::string bytes) {
    Text t;
    if (!bytes.empty()) t.parts_.push_back({std::move(bytes), Page::System});
    return t;
}

Text& Text::operator+=(const Text& more) {
    for (const Part& p : more.parts_) {
        if (!parts_.empty() && parts_.back().page == p.page) parts_.back().bytes += p.bytes;
        else parts_.push_back(p);
    }
    return *this;
}

std::string Text::Bytes() const {
    std::string out;
    for (const Part& p : parts_) out += p.bytes;
    return out;
}

Text WithPath(const std::string& fmt, const std::string& path) {
    std::size_t at = fmt.find("%s");
    if (at == std::string::npos) return Text(fmt);
    return Text(fmt.substr(0, at)) + Text::System(path) + Text(fmt.substr(at + 2));
}

}  // namespace lf
