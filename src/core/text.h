#pragma once
// A text a user reads, joined from parts whose code pages are known. The
// program's own texts are Shift-JIS bytes, like its literals; paths and list
// entries are in the system's code page. One byte string of both would be
// misread: a path byte such as 0xE9 (é) is a Shift-JIS lead byte and would
// swallow the '\' after it.
#include <string>
#include <vector>

namespace lf {

class Text {
public:
    enum class Page { Program, System };
    struct Part {
        std::string bytes;
        Page page;
    };

    Text() = default;
    // The program's own text (Shift-JIS).
    Text(const char* program) : Text(std::string(program)) {}
    Text(std::string program);
    // Text in the system's code page: a path, a list entry.
    static Text System(std::string bytes);

    Text& operator+=(const Text& more);
    friend Text operator+(Text a, const Text& b) { return a += b; }

    const std::vector<Part>& Parts() const { return parts_; }
    bool empty() const { return parts_.empty(); }
    // The parts' bytes joined: the text itself where the system's code page is
    // Shift-JIS, as on a Japanese Windows.
    std::string Bytes() const;

private:
    std::vector<Part> parts_;  // none empty
};

// fmt with its one "%s" replaced by a path in the system's code page.
Text WithPath(const std::string& fmt, const std::string& path);

}  // namespace lf
