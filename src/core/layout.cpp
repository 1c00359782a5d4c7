#include "core/layout.h"

#include <cctype>
#include <cstdlib>

#include "core/error.h"

namespace lf {
namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    LayoutObject Document() {
        LayoutObject root = Object();
        SkipBlank();
        if (pos_ != text_.size()) Fail("text after the last end");
        return root;
    }

private:
    // Far deeper than any form; what lies beyond would only exhaust the stack.
    static constexpr int kMaxDepth = 64;

    LayoutObject Object() {
        if (Word() != "object") Fail("'object' expected");
        if (depth_ == kMaxDepth) Fail("objects nested too deeply");
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        LayoutObject obj;
        obj.name = Word();
        Expect(':');
        obj.className = Word();
        for (;;) {
            SkipBlank();
            size_t save = pos_;
            std::string word = Word();
            if (word == "end") return obj;
            if (word == "object") {
                pos_ = save;
                obj.children.push_back(Object());
                continue;
            }
            std::string name = word;
            while (Peek() == '.') {
                ++pos_;
                name += '.';
                name += Word();
            }
            Expect('=');
            obj.properties.push_back({name, Value()});
        }
    }

    LayoutValue Value() {
        SkipBlank();
        LayoutValue v;
        char c = Peek();
        if (c == '\'' || c == '#') {
            v.kind = LayoutValue::String;
            v.text = StringLiteral();
        } else if (c == '[') {
            ++pos_;
            v.kind = LayoutValue::Set;
            for (;;) {
                SkipBlank();
                if (Peek() == ']') { ++pos_; break; }
                v.items.push_back(Word());
                SkipBlank();
                if (Peek() == ',') ++pos_;
            }
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = pos_++;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
            v.integer = std::strtoll(text_.substr(start, pos_ - start).c_str(), nullptr, 10);
        } else {
            v.kind = LayoutValue::Identifier;
            v.text = Word();
        }
        return v;
    }

    // 'text' with '' for a quote, and #nn character codes between pieces.
    std::string StringLiteral() {
        std::string out;
        for (;;) {
            char c = Peek();
            if (c == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
                    char d = text_[pos_++];
                    if (d == '\'') {
                        if (Peek() == '\'') { out += '\''; ++pos_; continue; }
                        break;
                    }
                    out += d;
                }
            } else if (c == '#') {
                ++pos_;
                size_t start = pos_;
                while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
                if (start == pos_) Fail("character code expected");
                out += static_cast<char>(std::atoi(text_.substr(start, pos_ - start).c_str()));
            } else {
                return out;
            }
        }
    }

    std::string Word() {
        SkipBlank();
        size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        if (start == pos_) Fail("name expected");
        return text_.substr(start, pos_ - start);
    }

    void Expect(char c) {
        SkipBlank();
        if (Peek() != c) Fail(std::string("'") + c + "' expected");
        ++pos_;
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void SkipBlank() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i)
            if (text_[i] == '\n') ++line;
        Raise(Format("layout line %d: %s", line, what.c_str()));
    }

    const std::string& text_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

LayoutObject ParseLayout(const std::string& text) { return Parser(text).Document(); }

bool AsBool(const LayoutValue& v) { return v.kind == LayoutValue::Identifier && v.text == "True"; }

}  // namespace lf
